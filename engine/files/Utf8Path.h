#pragma once
// File names reach the operating system as UTF-8.

#include "engine/util/Types.h"

namespace Engine {

// Each code point becomes its UTF-8 sequence; a value beyond U+10FFFF becomes U+FFFD.
String toUtf8Path(const WString& path);

} // namespace Engine
