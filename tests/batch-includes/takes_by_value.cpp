/*
 * Defining a by-value parameter needs the complete class from an earlier Widget.h.
 */
#include "WidgetAhead.h"
bool takesByValue(Widget) { return true; }
