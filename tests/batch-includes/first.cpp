/*
 * Multiplies the inherited size by the macro: 3 * 2 = 6.
 */
#include "Widget.h"
int first() { return Widget().size() * WIDGET_COUNT; }
