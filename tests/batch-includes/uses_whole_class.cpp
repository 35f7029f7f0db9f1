/*
 * Calling size() needs the complete class, so Widget.h must come first.
 */
#include "WidgetAhead.h"
int usesWholeClass() { return widget()->size(); }
