#include "engine/config/RecoveredProfileList.h"

#include "engine/config/ProfileNameRules.h"
#include "engine/files/cFileManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/cXML.h"

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

namespace Engine {

namespace {

// The name a player's file holds, as it is in the file; `read` says whether
// the file could be read at all.
WString playerNameIn(const String& _path, Bool& _read)
{
    _read = false;
    try {
        cFileManager* files = cFileManager::getInstance();
        std::unique_ptr<iFile> file(files->open(_path));
        // One far larger than a record can be is no player's to read whole:
        // it is listed under a stand-in, and the player's load keeps it aside.
        if (file->getSize() > cProfile::kMostRecordBytes)
            return WString();
        std::unique_ptr<cXML, void (*)(cXML*)> document(new cXML(static_cast<cXML::PARSER>(nullptr)),
                                                       [](cXML* _document) { _document->destroy(); });
        String error;
        if (!cXML::readFromFile(error, file.get(), document.get()))
            return WString();
        _read = true;
        return (*document)[kPlayerNameKey];
    } catch (const cString&) {
        return WString();
    }
}

struct sPlayerFile {
    UInt id = 0;
    WString name;
    Bool read = false;
    LongLong written = -1;
};

// The one who plays on: the player whose file was written last, as that is
// the one who played last; a file that could be read before one that can't,
// and the lower ID where the times are equal.
const sPlayerFile* latestOf(const std::vector<sPlayerFile>& _players)
{
    const sPlayerFile* latest = nullptr;
    for (const sPlayerFile& player : _players) {
        if (!latest || (player.read && !latest->read)
            || (player.read == latest->read && player.written > latest->written))
            latest = &player;
    }
    return latest;
}

} // namespace

Bool numberedFileId(const String& _name, UInt& _id)
{
    const std::size_t digits = _name.find_first_not_of("0123456789");
    if (digits == 0 || digits == String::npos || _name[digits] != '.' || digits > 10)
        return false;
    unsigned long long id = 0;
    for (std::size_t i = 0; i < digits; ++i)
        id = id * 10 + static_cast<unsigned>(_name[i] - '0');
    if (id > kNoFreeProfileID)
        return false;
    // Only the name the game writes is a player's: "1.xml" or "000000001.xml"
    // would give a second file the ID of "00000001.xml".
    if (_name.compare(0, digits, cProfile::idToString(static_cast<UInt>(id))) != 0)
        return false;
    _id = static_cast<UInt>(id);
    return true;
}

WString standInPlayerName(UInt _id)
{
    return L"(player " + narrowToWide(std::to_string(_id)) + L")";
}

void listUnderOwnNames(std::vector<sNamedPlayer>& _players, PROFILE_MAP& _profiles)
{
    ENGINE_TRY
        // The stand-in a name ends with is set apart before the name is cleaned:
        // its parentheses can't be typed, which is what keeps it from a
        // player's own name.
        std::vector<WString> names;
        std::vector<Bool> standing;
        names.reserve(_players.size());
        for (const sNamedPlayer& player : _players) {
            const WString standIn = standInPlayerName(player.id);
            const WString& name = player.name;
            const Bool ends = name.size() >= standIn.size()
                           && name.compare(name.size() - standIn.size(), standIn.size(), standIn) == 0;
            const std::size_t base = name.size() - standIn.size();
            const Bool alone = ends && base == 0;
            const Bool after = ends && base > 0 && name[base - 1] == L' ';
            standing.push_back(alone || after);
            names.push_back(alone ? WString() : after ? name.substr(0, base - 1) : name);
        }
        cleanProfileNames(names);
        for (std::size_t i = 0; i < _players.size(); ++i) {
            const WString standIn = standInPlayerName(_players[i].id);
            WString name = names[i];
            if (isBlankProfileName(name))
                name = standIn;
            else if (standing[i] || _profiles.count(name))
                name += L" " + standIn;
            // Only a second entry of one ID could meet its own stand-in.
            if (_profiles.emplace(name, _players[i].id).second)
                _players[i].name = std::move(name);
        }
    ENGINE_CATCH("listUnderOwnNames")
}

sRecoveredProfileList recoverProfileList(const String& _dir)
{
    ENGINE_TRY
        sRecoveredProfileList list;
        cFileManager* files = cFileManager::getInstance();
        if (!files)
            return list;
        std::list<String> names;
        files->getFilesNames(toLowerAscii(_dir), names);
        std::vector<sPlayerFile> players;
        for (const String& name : names) {
            UInt id = 0;
            if (!numberedFileId(name, id))
                continue;
            // The counter goes no further than the last ID: past it a new
            // player looks for a free one.
            if (id >= list.nextID && id < kNoFreeProfileID)
                list.nextID = id + 1;
            if (name.compare(name.find('.'), String::npos, ".xml") != 0)
                continue;
            sPlayerFile player;
            player.id = id;
            player.name = playerNameIn(_dir + name, player.read);
            player.written = files->getUserFileTime(_dir + name);
            players.push_back(std::move(player));
        }
        std::sort(players.begin(), players.end(),
                  [](const sPlayerFile& _a, const sPlayerFile& _b) { return _a.id < _b.id; });
        std::vector<sNamedPlayer> named;
        named.reserve(players.size());
        for (const sPlayerFile& player : players)
            named.push_back({player.id, player.name});
        listUnderOwnNames(named, list.profiles);
        for (std::size_t i = 0; i < players.size(); ++i)
            players[i].name = named[i].name;
        if (const sPlayerFile* latest = latestOf(players))
            list.current = latest->name;
        return list;
    ENGINE_CATCH("recoverProfileList")
}

} // namespace Engine
