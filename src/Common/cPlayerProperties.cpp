// The accessors of the player's record: each builds its key, then reads or
// writes the profile map of its type.

#include "Common/cPlayer.h"

#include "engine/config/ProfileProperties.h"

#include <string>

using namespace Engine;

namespace {

String indexedKey(const char* _key, UInt _index) { return _key + ("_" + std::to_string(_index)); }

String pairedKey(const char* _key, UInt _color, UInt _level)
{
    return indexedKey(_key, _color) + "_" + std::to_string(_level);
}

// A value never stored reads as zero and is stored, so the profile file keeps it.
template <class T>
T readProperty(PROPERTY_MAP<T>& _map, const String& _key)
{
    return _map.emplace(_key, T{}).first->second;
}

} // namespace

#define PLAYER_DEFINE_PLAIN(T, map, getter, setter, key)                                   \
    T cPlayer::getter() const { return readProperty(profileProperties().map, key); }       \
    void cPlayer::setter(const T& _value) { profileProperties().map[key] = _value; }
#define PLAYER_DEFINE_INDEXED(T, map, getter, setter, key)                                 \
    T cPlayer::getter(const UInt& _index) const                                            \
    {                                                                                      \
        return readProperty(profileProperties().map, indexedKey(key, _index));             \
    }                                                                                      \
    void cPlayer::setter(const UInt& _index, const T& _value)                              \
    {                                                                                      \
        profileProperties().map[indexedKey(key, _index)] = _value;                         \
    }
#define PLAYER_DEFINE_PAIRED(T, map, getter, setter, key)                                  \
    T cPlayer::getter(const UInt& _color, const UInt& _level) const                        \
    {                                                                                      \
        return readProperty(profileProperties().map, pairedKey(key, _color, _level));      \
    }                                                                                      \
    void cPlayer::setter(const UInt& _color, const UInt& _level, const T& _value)          \
    {                                                                                      \
        profileProperties().map[pairedKey(key, _color, _level)] = _value;                  \
    }

PLAYER_PROPERTIES(PLAYER_DEFINE_PLAIN, PLAYER_DEFINE_INDEXED, PLAYER_DEFINE_PAIRED)
