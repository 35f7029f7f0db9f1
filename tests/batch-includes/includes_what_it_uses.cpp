/*
 * Stands on its own includes: Widget.h completes the class and defines the macro.
 */
#include "Widget.h"
#include "WidgetAhead.h"
// With a valid widget() this gives 3 + 3 + 2 = 8.
int includesWhatItUses() { return Widget().size() + widget()->size() + WIDGET_COUNT; }
unsigned long sizes() { return sizeof(Widget); }
Widget* castsDown(Base* _base) { return static_cast<Widget*>(_base); }
bool takesByValue(Widget) { return true; }
