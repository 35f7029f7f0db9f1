/*
 * Filters each name character by character up to the length cap, then hands the whole list to the
 * installed hook, if one is set. The single-name form wraps its name in a one-element list, so
 * both forms follow the same steps.
 */
#include "engine/config/ProfileNameRules.h"

namespace Engine {

Bool isRefusedInProfileName(wchar_t _c)
{
    return (_c >= 0x21 && _c <= 0x2C) || _c == 0x2E || _c == 0x2F || (_c >= 0x3A && _c <= 0x40)
        || (_c >= 0x5B && _c <= 0x60) || (_c >= 0x7B && _c <= 0x7E) || _c == 0x84 || (_c >= 0x93 && _c <= 0x96)
        || (_c >= 0xA0 && _c <= 0xBF) || _c == 0x2116;
}

Bool isBlankProfileName(const WString& _name)
{
    // An empty name has nothing to find either, so it counts as blank; a tab does not.
    return _name.find_first_not_of(L' ') == WString::npos;
}

namespace {

fProfileNamesFit namesFit = nullptr;

WString keptToAllowedCharacters(const WString& _name)
{
    WString kept;
    for (const wchar_t c : _name) {
        // The cap counts kept characters: 60 characters with 10 refused come out as 50, uncut.
        if (kept.size() == kMaxProfileNameLength)
            break;
        // Control characters come from no keyboard (the boxes are given
        // Backspace as one, and take it as a deletion).
        const Bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (!control && !isRefusedInProfileName(c))
            kept += c;
    }
    return kept;
}

} // namespace

void setProfileNamesFit(fProfileNamesFit _fit) { namesFit = _fit; }

void cleanProfileNames(std::vector<WString>& _names)
{
    for (WString& name : _names)
        name = keptToAllowedCharacters(name);
    if (namesFit)
        namesFit(_names);
}

WString cleanedProfileName(const WString& _name)
{
    std::vector<WString> names{_name};
    cleanProfileNames(names);
    return names.front();
}

} // namespace Engine

