#include "engine/config/RecoveredProfileList.h"

#include "engine/files/cFileManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/cXML.h"

#include <algorithm>
#include <list>
#include <memory>

namespace Engine {

namespace {

// The name a player's file holds; empty when it has none or can't be read.
WString playerNameIn(const String& _path)
{
    try {
        cFileManager* files = cFileManager::getInstance();
        std::unique_ptr<iFile> file(files->open(_path));
        std::unique_ptr<cXML, void (*)(cXML*)> document(new cXML(static_cast<cXML::PARSER>(nullptr)),
                                                       [](cXML* _document) { _document->destroy(); });
        String error;
        if (!cXML::readFromFile(error, file.get(), document.get()))
            return WString();
        return (*document)[kPlayerNameKey];
    } catch (const cString&) {
        return WString();
    }
}

} // namespace

UInt numberedFileId(const String& _name)
{
    const std::size_t digits = _name.find_first_not_of("0123456789");
    if (digits == 0 || digits == String::npos || _name[digits] != '.')
        return 0;
    unsigned long long id = 0;
    for (std::size_t i = 0; i < digits && id < 0xFFFFFFFFull; ++i)
        id = id * 10 + static_cast<unsigned>(_name[i] - '0');
    // The last ID leaves no next one; such a name is no file of ours.
    return id >= 0xFFFFFFFFull ? 0 : static_cast<UInt>(id);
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
        WString firstNamed;
        names.sort();
        for (const String& name : names) {
            const UInt id = numberedFileId(name);
            if (id == 0)
                continue;
            if (id >= list.nextID)
                list.nextID = id + 1;
            if (name.compare(name.find('.'), String::npos, ".xml") != 0)
                continue;
            WString player = playerNameIn(_dir + name);
            const Bool named = player.find_first_not_of(L' ') != WString::npos && !list.profiles.count(player);
            if (!named)
                player = (player.empty() ? WString() : player + L" ") + standInPlayerName(id);
            list.profiles.emplace(player, id);
            if (named)
                firstNamed = firstNamed.empty() ? player : std::min(firstNamed, player, sUtf16Less());
        }
        list.current = !firstNamed.empty() || list.profiles.empty() ? firstNamed : list.profiles.begin()->first;
        return list;
    ENGINE_CATCH("recoverProfileList")
}

} // namespace Engine
