/*
 * Completes Widget, which inherits size() and so also returns 3.
 */
#pragma once
#include "Base.h"
struct Widget : Base {};
#define WIDGET_COUNT 2
