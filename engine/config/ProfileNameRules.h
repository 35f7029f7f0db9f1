#pragma once
// What a player's name may be: the characters the name boxes take and how many
// of them fit. The boxes refuse the rest as they are typed; a name read from a
// file is held to the same rules, so a file can't name a player in a way no
// player could have typed.

#include "engine/util/Types.h"

namespace Engine {

// The most characters a name box of the shipped layouts takes: their width
// over the narrowest letter of their font. A name that long is already wider
// than any box; more would only cost time and cover the screen.
constexpr std::size_t kMaxProfileNameLength = 64;

// The characters a player's name may not hold: printable ASCII punctuation but the
// hyphen-minus, and a few typographic signs.
Bool isRefusedInProfileName(wchar_t _c);

// A name with nothing but spaces (or nothing at all) names no player: the list
// would show an empty row.
Bool isBlankProfileName(const WString& _name);

// A name read from a file, held to what a name box takes: refused and control
// characters are left out and the rest is cut at kMaxProfileNameLength. May
// come out blank.
WString heldProfileName(const WString& _name);

} // namespace Engine
