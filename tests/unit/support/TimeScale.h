#pragma once
// Time bounds of the tests that guard against quadratic or runaway work. The
// sanitizer build checks every allocation and memory access, which makes the
// same work several times slower; its bounds stretch by that much.

namespace TestSupport {

#ifdef SANITIZED_BUILD
constexpr int kTimeScale = 5;
#else
constexpr int kTimeScale = 1;
#endif

} // namespace TestSupport
