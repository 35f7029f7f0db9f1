// Gives 1 for a non-null pointer, else 0; Widget need only be declared.
int usesName(const Widget* _widget) { return _widget != nullptr; }
