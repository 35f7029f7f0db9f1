#pragma once
// Counts the OpenGL calls the program makes by the names it links, so the
// project's device and a hand-written loop can be compared call for call. (A
// library that fetches its entry points at run time, like SDL's renderer, is not
// counted.)

namespace Bench {

unsigned long long glCallCount();

} // namespace Bench
