/*
 * Defines the one hidden window that a resource suite shares.
 */
#include "unit/support/WindowResourceScratch.h"

namespace TestSupport {

HiddenGlWindow WindowResourceScratch::display;

} // namespace TestSupport
