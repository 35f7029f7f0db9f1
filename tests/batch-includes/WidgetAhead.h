/*
 * Declares Widget by name only, enough for pointers but not members.
 */
#pragma once
#include "Base.h"
struct Widget;
Widget* widget();
