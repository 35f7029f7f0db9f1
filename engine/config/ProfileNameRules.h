#pragma once
// What a player's name may be: the characters the name boxes take and how many
// of them fit. The boxes refuse the rest as they are typed; a name read from a
// file is cleaned by the same rules, so a file can't name a player in a way no
// player could have typed.

#include "engine/util/Types.h"

#include <vector>

namespace Engine {

// No name box of the shipped layouts takes more characters: their 330 pixels
// over the 6 of the narrowest letters of their font ("i", "I", "j"). Any name
// a player typed survives; a longer one from a file would only cost time and
// run across the screen.
constexpr std::size_t kMaxProfileNameLength = 55;

// The characters a player's name may not hold: printable ASCII punctuation but the
// hyphen-minus, and a few typographic signs.
Bool isRefusedInProfileName(wchar_t _c);

// A name with nothing but spaces (or nothing at all) names no player: the list
// would show an empty row.
Bool isBlankProfileName(const WString& _name);

// How wide a name may be is a matter of the name box's font, which only the UI
// knows: the hook cuts each name where the box would stop taking keys. The
// engine sets it to its new-profile dialog's box for its whole life; unset (no
// engine), names are cleaned by the characters and the length cap alone.
using fProfileNamesFit = void (*)(std::vector<WString>& _names);
void setProfileNamesFit(fProfileNamesFit _fit);

// Names read from a file, cleaned to what a name box takes: refused and control
// characters are left out, the rest is cut at kMaxProfileNameLength and then
// where the box's width ends. May come out blank.
void cleanProfileNames(std::vector<WString>& _names);
WString cleanedProfileName(const WString& _name);

} // namespace Engine
