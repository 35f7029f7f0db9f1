/*
 * sizeof needs the complete class, so Widget.h must come earlier in the unit.
 */
#include "WidgetAhead.h"
unsigned long sizesWholeClass() { return sizeof(Widget); }
