/*
 * The downcast needs Widget.h earlier in the unit; WidgetAhead.h only declares Widget.
 */
#include "WidgetAhead.h"
Widget* castsDown(Base* _base) { return static_cast<Widget*>(_base); }
