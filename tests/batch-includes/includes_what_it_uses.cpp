#include "Widget.h"
#include "WidgetAhead.h"
int includesWhatItUses() { return Widget().size() + widget()->size() + WIDGET_COUNT; }
