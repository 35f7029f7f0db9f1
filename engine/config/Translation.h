#pragma once
// The translation of a text of "sys/strings.xml", copied, or the text itself
// while there is no string table (or for an empty text).

#include "engine/util/Types.h"

namespace Engine {

WString translated(const WString& _key);

} // namespace Engine
