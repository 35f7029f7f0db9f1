// The accessors of the player's record: each builds its key, then reads or
// writes the profile map of its type.

#include "Common/cPlayer.h"

#include "engine/config/ProfileProperties.h"

#include <cstddef>
#include <string>
#include <string_view>

using namespace Engine;

namespace {

// A property's name made on the stack: the getters run every frame (the
// achievements compare the statistics each frame) and allocate nothing.
class PropertyKey {
public:
    explicit PropertyKey(const char* _key) : size(append(0, _key)) {}
    // Index 12 makes a key such as "gp_ActComplete_12". The parts are written left to right by
    // nesting the calls, each taking the position where the one before stopped.
    PropertyKey(const char* _key, UInt _index) : size(appendIndex(append(0, _key), _index)) {}
    PropertyKey(const char* _key, UInt _color, UInt _level)
        : size(appendIndex(appendIndex(append(0, _key), _color), _level))
    {
    }
    // The text has no closing zero, so the length must travel with it. The view points into this
    // object and must not outlive it.
    std::string_view view() const { return {text, size}; }

private:
    // Returns the position after the last character written. A full buffer cuts the key short
    // instead of writing past its end.
    std::size_t append(std::size_t _at, const char* _part)
    {
        while (*_part && _at < sizeof(text))
            text[_at++] = *_part++;
        return _at;
    }
    std::size_t appendIndex(std::size_t _at, UInt _index)
    {
        char digits[12];
        std::size_t count = 0;
        // Digits come out lowest first: 12 is held as '2', '1' and copied backwards below. The
        // test stands at the end so that index 0 still gives one digit, "_0".
        do {
            digits[count++] = char('0' + _index % 10);
            _index /= 10;
        } while (_index);
        if (_at < sizeof(text))
            text[_at++] = '_';
        while (count && _at < sizeof(text))
            text[_at++] = digits[--count];
        return _at;
    }

    // The longest key with two indices is far shorter.
    char text[96];
    // Declared after the text because its initialiser fills the text while working out the length.
    std::size_t size = 0;
};

// A value never stored reads as zero and is stored, so the profile file keeps it.
template <class T>
T readProperty(PROPERTY_MAP<T>& _map, const PropertyKey& _key)
{
    const auto found = _map.find(_key.view());
    if (found != _map.end())
        return found->second;
    // Only a missing key pays for building a String. This insertion does not raise the change
    // count, unlike a write.
    return _map.emplace(String(_key.view()), T{}).first->second;
}

// Stores a value and counts the change. A key not stored before is added and counted even when the
// value is zero.
template <class T>
void writeProperty(PROPERTY_MAP<T>& _map, const PropertyKey& _key, const T& _value)
{
    const auto found = _map.find(_key.view());
    if (found != _map.end()) {
        // Setting the value already held is not a change, so the count stays as it was.
        if (found->second == _value)
            return;
        found->second = _value;
    } else {
        _map.emplace(String(_key.view()), _value);
    }
    ++profileProperties().changes;
}

} // namespace

// The map argument is pasted in as a member name of the profile's properties. UInt and ULong being
// one type, the compiler cannot notice a row that names uintProps where ulongProps is meant.
#define PLAYER_DEFINE_PLAIN(T, map, getter, setter, key)                                       \
    T cPlayer::getter() const { return readProperty(profileProperties().map, PropertyKey(key)); } \
    void cPlayer::setter(const T& _value) { writeProperty(profileProperties().map, PropertyKey(key), _value); }
// setActComplete(3, true) writes "gp_ActComplete_3". No range is checked here: reading an unused
// index stores a zero entry for it.
#define PLAYER_DEFINE_INDEXED(T, map, getter, setter, key)                                     \
    T cPlayer::getter(const UInt& _index) const                                                \
    {                                                                                          \
        return readProperty(profileProperties().map, PropertyKey(key, _index));                \
    }                                                                                          \
    void cPlayer::setter(const UInt& _index, const T& _value)                                  \
    {                                                                                          \
        writeProperty(profileProperties().map, PropertyKey(key, _index), _value);              \
    }
// The colour comes before the level: colour 2 at level 1 of "iu_ItemAvailable" is
// "iu_ItemAvailable_2_1". Swapping them would reach another item's value.
#define PLAYER_DEFINE_PAIRED(T, map, getter, setter, key)                                      \
    T cPlayer::getter(const UInt& _color, const UInt& _level) const                            \
    {                                                                                          \
        return readProperty(profileProperties().map, PropertyKey(key, _color, _level));        \
    }                                                                                          \
    void cPlayer::setter(const UInt& _color, const UInt& _level, const T& _value)              \
    {                                                                                          \
        writeProperty(profileProperties().map, PropertyKey(key, _color, _level), _value);      \
    }

// Defines a getter and a setter for each row, so a new property needs only its row in the header.
// A changed key reads as a value never stored.
PLAYER_PROPERTIES(PLAYER_DEFINE_PLAIN, PLAYER_DEFINE_INDEXED, PLAYER_DEFINE_PAIRED)
