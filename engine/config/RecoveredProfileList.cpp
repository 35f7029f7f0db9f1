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

UInt numberedFileId(const String& _name)
{
    const std::size_t digits = _name.find_first_not_of("0123456789");
    if (digits == 0 || digits == String::npos || _name[digits] != '.' || digits > 10)
        return 0;
    unsigned long long id = 0;
    for (std::size_t i = 0; i < digits; ++i)
        id = id * 10 + static_cast<unsigned>(_name[i] - '0');
    // The last ID leaves no next one: the game never gives it.
    if (id == 0 || id >= kNoFreeProfileID)
        return 0;
    // Only the name the game writes is a player's: "1.xml" or "000000001.xml"
    // would give a second file the ID of "00000001.xml".
    if (_name.compare(0, digits, cProfile::idToString(static_cast<UInt>(id))) != 0)
        return 0;
    return static_cast<UInt>(id);
}

WString standInPlayerName(UInt _id)
{
    return L"(player " + narrowToWide(std::to_string(_id)) + L")";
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
            const UInt id = numberedFileId(name);
            if (id == 0)
                continue;
            if (id >= list.nextID)
                list.nextID = id + 1;
            if (name.compare(name.find('.'), String::npos, ".xml") != 0)
                continue;
            sPlayerFile player;
            player.id = id;
            player.name = heldProfileName(playerNameIn(_dir + name, player.read));
            player.written = files->getUserFileTime(_dir + name);
            players.push_back(std::move(player));
        }
        std::sort(players.begin(), players.end(),
                  [](const sPlayerFile& _a, const sPlayerFile& _b) { return _a.id < _b.id; });
        // A held name has no parentheses, so a stand-in never takes a player's
        // own name, and the ID in it makes every stand-in a name of its own.
        for (sPlayerFile& player : players) {
            if (isBlankProfileName(player.name))
                player.name = standInPlayerName(player.id);
            else if (list.profiles.count(player.name))
                player.name += L" " + standInPlayerName(player.id);
            list.profiles.emplace(player.name, player.id);
        }
        if (const sPlayerFile* latest = latestOf(players))
            list.current = latest->name;
        return list;
    ENGINE_CATCH("recoverProfileList")
}

} // namespace Engine
