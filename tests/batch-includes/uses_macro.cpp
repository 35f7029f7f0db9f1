// Returns 2, provided Widget.h comes earlier in the unit.
int usesMacro() { return WIDGET_COUNT; }
