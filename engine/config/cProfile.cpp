#include "engine/config/cProfile.h"

#include "engine/config/ProfileNameRules.h"
#include "engine/config/ProfileProperties.h"
#include "engine/config/RecoveredProfileList.h"
#include "engine/config/cConstants.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Engine {

namespace {

cFileManager& files()
{
    cFileManager* manager = cFileManager::getInstance();
    if (!manager)
        throw "Profiles need the file manager.";
    return *manager;
}

// A document read once and then dropped: it leaves the resource manager's list
// and is destroyed, so a rewritten file is read afresh next time.
class cReadOnce {
public:
    explicit cReadOnce(const String& _path) : key(toLowerAscii(_path))
    {
        cResourceManager* resources = cResourceManager::getInstance();
        if (!resources)
            throw "Documents can't be read before the resource manager exists.";
        document = resources->getXML(_path);
    }
    ~cReadOnce()
    {
        if (cResourceManager::exists())
            cResourceManager::getInstance()->removeResourceFromList(key);
        delete document;
    }
    cReadOnce(const cReadOnce&) = delete;
    cReadOnce& operator=(const cReadOnce&) = delete;

    iXML* operator->() const { return document; }
    iXML* get() const { return document; }

private:
    String key;
    iXML* document = nullptr;
};

void dropFromResources(const String& _path)
{
    if (cResourceManager::exists())
        cResourceManager::getInstance()->removeResourceFromList(toLowerAscii(_path));
}

WString attribute(const WString& _name, const WString& _value)
{
    return _name + L"=\"" + _value + L"\" ";
}

// The list writes an ID as plain decimal digits. A number read off the front
// of any other text ("1e3", "0x2", "2b") names another player's file, or
// none: another entry's ID drops the player from the list, a new one starts
// her afresh beside her own file.
Bool readPlayerID(const WString& _text, UInt& _id)
{
    for (const wchar_t c : _text)
        if (c < L'0' || c > L'9')
            return false;
    return readsWholeDecimal(_text, _id);
}

// The ID of the list's first entry of the name, when it reads as one.
Bool listedID(iXML* _document, const WString& _name, UInt& _id)
{
    const UInt count = _document->getChildCount();
    for (UInt i = 0; i < count; ++i) {
        iXML* node = nullptr;
        if (_document->get(i, node) && (*node)[L"Name"] == _name)
            return readPlayerID((*node)[L"ID"], _id);
    }
    return false;
}

} // namespace

cProfile::cProfile(const WString& _name)
{
    ENGINE_TRY
        currentUser = _name;
        if (initFunc)
            initFunc();
        try {
            load();
            loaded = true;
        } catch (...) {
            loaded = false;
        }
    ENGINE_CATCH("cProfile::cProfile()")
}

cProfile::~cProfile()
{
    sysLogFailuresOf([this] {
        ENGINE_TRY
            if (!deleted) {
                nowPlaying = false;
                headersChanged = true;
                saveHeaders();
                saveAllProps();
                if (profiles.count(currentUser))
                    dropFromResources(getProfilesDir() + getProfileID() + ".xml");
            }
        ENGINE_CATCH("cProfile::~cProfile()")
    });
    clearAllProps();
}

void cProfile::getNames(NAME_LIST& _names) const
{
    ENGINE_TRY
        for (const auto& profile : profiles)
            _names.push_back(profile.first);
    ENGINE_CATCH("void cProfile::getNames(NAME_LIST &_names) const")
}

String cProfile::getProfilesDir()
{
    ENGINE_TRY
        String dir;
        if (cConstants::exists())
            cConstants::getInstance()->getPropertyT("game", "profiles", dir);
        if (!dir.empty() && dir.back() != '/')
            dir += '/';
        return dir;
    ENGINE_CATCH("cProfile::getProfilesDir")
}

String cProfile::headersPath()
{
    return getProfilesDir() + "profiles.xml";
}

String cProfile::getProfileID() const
{
    ENGINE_TRY
        const auto found = profiles.find(currentUser);
        if (found == profiles.end())
            throw "ProfileID error.";
        return idToString(found->second);
    ENGINE_CATCH("String cProfile::getProfileID() const")
}

Bool cProfile::isHeadersExist()
{
    return files().isExist(headersPath());
}

WString cProfile::getCurrentUserName()
{
    // A damaged list is set aside by the reader; the players' files still name
    // their players, and one of them plays on (see sRecoveredProfileList).
    // Without a list or a player's file there is no name.
    WString name;
    Bool read = false;
    // What a damaged list still says of its current player.
    WString current;
    UInt currentID = 0;
    Bool currentListed = false;
    // A list that can't be read is logged as the reader sets it aside, and
    // its rebuild as the player's profile loads.
    try {
        ENGINE_TRY
            if (isHeadersExist()) {
                cReadOnce document(headersPath());
                current = (*document.get())[L"CurrentUser"];
                currentListed = listedID(document.get(), current, currentID);
                PROFILE_MAP listed;
                UInt next = 1;
                name = listEntries(document.get(), listed, next, false);
                read = true;
            }
        ENGINE_CATCH("cProfile::getCurrentUserName")
    } catch (const cString&) {
    }
    if (read)
        return name;
    sysLogFailuresOf([&] {
        const sRecoveredProfileList recovered = recoverProfileList(getProfilesDir());
        name = recovered.current;
        // The player the list makes current plays on, found by the name her
        // file holds, else by her listed ID; only else the one saved last.
        const WString cleaned = cleanedProfileName(current);
        if (!isBlankProfileName(cleaned) && recovered.profiles.count(cleaned)) {
            name = cleaned;
            return;
        }
        for (const auto& player : recovered.profiles)
            if (currentListed && player.second == currentID)
                name = player.first;
    });
    return name;
}

String cProfile::idToString(UInt _id)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08u", static_cast<unsigned>(_id));
    return text;
}

void cProfile::createProfile()
{
    ENGINE_TRY
        UInt id = 0;
        if (!findFreeID(id))
            throw String("No new player can be made: every player number is taken.");
        nextID = id + 1;
        profiles[currentUser] = id;
        clearAllProps();
        if (initFunc)
            initFunc();
    ENGINE_CATCH("void cProfile::createProfile()")
}

Bool cProfile::hasFreeID()
{
    UInt id = 0;
    return findFreeID(id);
}

Bool cProfile::findFreeID(UInt& _id)
{
    ENGINE_TRY
        // The list may have been lost (a damaged one is kept aside when read) while
        // the players' files stayed: a new profile must not take over one of them.
        std::set<UInt> taken;
        for (const auto& profile : profiles)
            taken.insert(profile.second);
        if (cFileManager::getInstance()) {
            std::list<String> names;
            files().getFilesNames(toLowerAscii(getProfilesDir()), names);
            for (const String& name : names) {
                UInt id = 0;
                if (numberedFileId(name, id))
                    taken.insert(id);
            }
        }
        // Above every taken ID while there is room, so no ID is given twice;
        // past the last one, the lowest free one: a stray file under a high ID
        // leaves every lower one to new players.
        const UInt above = taken.empty() ? 0 : *taken.rbegin();
        const UInt next = nextID > above ? nextID : above + 1;
        if (next != 0 && next < kNoFreeProfileID) {
            _id = next;
            return true;
        }
        UInt id = 1;
        for (const UInt given : taken) {
            if (given > id)
                break;
            if (given == id)
                ++id;
        }
        if (id >= kNoFreeProfileID)
            return false;
        _id = id;
        return true;
    ENGINE_CATCH("Bool cProfile::findFreeID(UInt& _id)")
}

void cProfile::deleteProfile(const WString& _name)
{
    ENGINE_TRY
        const auto found = profiles.find(_name);
        if (found == profiles.end())
            return;
        const UInt id = found->second;
        const String idText = idToString(id);
        profiles.erase(found);

        const WString first = profiles.empty() ? WString() : profiles.begin()->first;
        const WString wasRecorded = recordedUser;
        const WString wasCurrent = currentUser;
        recordedUser = first;
        currentUser = first;
        headersChanged = true;
        try {
            saveHeaders();
        } catch (...) {
            // A list that can't be written (a full or read-only disk) deletes
            // nothing: the profile stays as it was, listed and open.
            profiles.emplace(_name, id);
            recordedUser = wasRecorded;
            currentUser = wasCurrent;
            // The failed write's bytes are held for a retry: they must be the
            // list the game still holds, not the one without the player.
            headersChanged = true;
            sysLogFailuresOf([this] { saveHeaders(); });
            throw;
        }
        deleted = true;

        // Only the profile's own files: the ID and a dot. A bare prefix would also
        // take the files of a longer ID (10000000 begins 100000000).
        const String prefix = idText + ".";
        const String dir = toLowerAscii(getProfilesDir());
        std::list<String> names;
        files().getFilesNames(dir, names);
        // A file that could not be written yet would be written at a retry.
        for (const auto& failed : files().getFailedWrites())
            if (failed.first.compare(0, dir.size(), dir) == 0)
                names.push_back(failed.first.substr(dir.size()));
        for (const String& name : names) {
            if (name.compare(0, prefix.size(), prefix) != 0)
                continue;
            dropFromResources(dir + name);
            files().deleteFile(dir + name);
        }
    ENGINE_CATCH("cProfile::deleteProfile")
}

void cProfile::load()
{
    ENGINE_TRY
        if (currentUser.empty())
            return;
        listRead = true;
        const String dir = getProfilesDir();
        // Without a readable list the players' own files make it again: no
        // player is dropped, and a known name opens its own progress.
        // A folder or a pipe where the list goes reads as no list: it is set
        // aside before the rebuild writes one there.
        files().setAsideWhatIsNoFile(headersPath());
        const Bool listed = files().isExist(headersPath());
        if (!(listed && readList()))
            rebuildList(listed || files().isFoundDamaged(headersPath()) ? "can't be read" : "is missing");
        // A name not listed comes from elsewhere (a file, the command line):
        // it is cleaned as the list's names are.
        if (!profiles.count(currentUser)) {
            const WString cleaned = cleanedProfileName(currentUser);
            if (!isBlankProfileName(cleaned))
                currentUser = cleaned;
        }
        if (currentUser != recordedUser) {
            recordedUser = currentUser;
            headersChanged = true;
        }
        // A new profile starts from its defaults: a file under its ID was
        // written by someone else.
        const Bool created = !profiles.count(currentUser);
        if (created)
            createProfile();

        const String propertiesPath = dir + getProfileID() + ".xml";
        if (!created && (files().setAsideWhatIsNoFile(propertiesPath) || setAsideOversized(propertiesPath))) {
            setAsideWithRecord(propertiesPath);
            throw String("The record \"" + propertiesPath + "\" can't be read.");
        }
        if (!created && files().isExist(propertiesPath)) {
            try {
                cReadOnce document(propertiesPath);
                const UInt count = document->getChildCount();
                // A number that can't be right (a count of four billion, a
                // flag of 4e9) keeps its default: taken, it could leave the
                // player nothing to play, saved back at every quit.
                UInt refused = 0;
                String first;
                for (UInt i = 0; i < count; ++i) {
                    iXML* node = nullptr;
                    if (!document->get(i, node))
                        continue;
                    const iXML& prop = *node;
                    const String name = wideToNarrow(prop[L"Name"]);
                    if (profileProperties().set(wideToNarrow(prop[L"Type"]), name, prop[L"Val"]) == ePropertyRead::REFUSED
                        && refused++ == 0)
                        first = name.substr(0, 48) + " \"" + wideToNarrow(prop[L"Val"].substr(0, 24)) + "\"";
                }
                if (refused)
                    sysLog("The record \"" + propertiesPath + "\" holds " + std::to_string(refused)
                           + " numbers that can't be right (the first: " + first + "): each keeps its default.");
            } catch (...) {
                setAsideWithRecord(propertiesPath);
                throw;
            }
        }
        nowPlaying = true;
        headersChanged = true;
        // A list that can't be written (a full or read-only disk) is no profile
        // that can't be read: the player is loaded all the same, the failure is
        // logged, and the next save writes the list again.
        sysLogFailuresOf([this] { saveHeaders(); });
    ENGINE_CATCH("void cProfile::load()")
}

Bool cProfile::readList()
{
    // Why it can't be read is logged as it is found (a damaged copy kept
    // aside); the rebuild that follows says the rest in one line.
    try {
        ENGINE_TRY
            cReadOnce list(headersPath());
            loadHeaders(list.get());
            return true;
        ENGINE_CATCH("void cProfile::load() >> list")
    } catch (const cString&) {
        return false;
    }
}

void cProfile::rebuildList(const String& _why)
{
    ENGINE_TRY
        sRecoveredProfileList recovered = recoverProfileList(getProfilesDir());
        profiles = std::move(recovered.profiles);
        nextID = recovered.nextID;
        recordedUser = currentUser;
        nowPlaying = false;
        headersChanged = true;
        if (!profiles.empty())
            sysLog("The profile list \"" + headersPath() + "\" " + _why + ": it is rebuilt from the players' files: "
                   + std::to_string(profiles.size()) + " players.");
    ENGINE_CATCH("void cProfile::rebuildList(const String& _why)")
}

Bool cProfile::setAsideOversized(const String& _record)
{
    ENGINE_TRY
        if (!files().isCommonExist(_record))
            return false;
        ULong size = 0;
        try {
            std::unique_ptr<iFile> file(files().open(_record));
            size = file->getSize();
        } catch (const cString&) {
            // One that can't be opened (made a folder while the game runs) is
            // the reader's to keep aside, with the reason.
            return false;
        }
        if (size <= kMostRecordBytes)
            return false;
        files().setDamagedUserCopyAside(_record, "it is " + std::to_string(size)
                                                      + " bytes, far more than a player's record can be");
        return true;
    ENGINE_CATCH("Bool cProfile::setAsideOversized(const String& _record)")
}

void cProfile::setAsideWithRecord(const String& _record)
{
    sysLogFailuresOf([this, &_record] {
        ENGINE_TRY
            // The profile's other files, a level in progress above all, were
            // written with the record and are judged by it: a fresh record
            // would take them for damaged, or write over them.
            const String idText = getProfileID();
            const String dir = toLowerAscii(getProfilesDir());
            std::list<String> names;
            files().getFilesNames(dir, names);
            const Bool untouched = files().isLeftUntouched(_record);
            for (const String& name : names) {
                if (name.compare(0, idText.size() + 1, idText + ".") != 0 || name == idText + ".xml"
                    || name.find('.', idText.size() + 1) != String::npos)
                    continue;
                const String path = dir + name;
                if (untouched) {
                    files().leaveUntouched(path);
                    sysLog("\"" + path + "\" belongs to the record that can't be read: it stays with it, untouched.");
                } else {
                    sysLog("\"" + path + "\" belongs to the record that can't be read: it is kept with it as \""
                           + files().keepAside(path, cFileManager::kDamagedMark) + "\".");
                }
            }
        ENGINE_CATCH("void cProfile::setAsideWithRecord(const String& _record)")
    });
}

void cProfile::loadHeaders(iXML* xml_doc)
{
    ENGINE_TRY
        listRead = true;
        const iXML& root = *xml_doc;
        fromString(root[L"NowPlaying"], nowPlaying);
        recordedUser = listEntries(xml_doc, profiles, nextID, true);
    ENGINE_CATCH("void cProfile::loadHeaders(iXML *xml_doc)")
}

WString cProfile::listEntries(iXML* _document, PROFILE_MAP& _profiles, UInt& _nextID, Bool _report)
{
    ENGINE_TRY
        // Such a list loses players: the second of two entries of one ID
        // would load and save the first one's progress, and a wrong ID starts
        // its player afresh beside her own file. Kept aside, it is made again
        // from the players' files.
        const auto damaged = [_report](const String& _why) {
            if (_report)
                files().setDamagedUserCopyAside(headersPath(), _why);
            throw String("The profile list can't be read: " + _why + ".");
        };
        const iXML& root = *_document;
        UInt nextID = _nextID;
        fromString(root[L"NextID"], nextID);
        // 0 is no ID: a counter that went round (written so by an older build).
        if (nextID == 0)
            nextID = 1;
        const WString current = root[L"CurrentUser"];

        // A damaged list may hold a NextID at or below a listed ID; new profiles
        // must never share a file with an old one.
        std::set<UInt> givenIDs;
        for (const auto& profile : _profiles)
            givenIDs.insert(profile.second);
        std::vector<sNamedPlayer> entries;
        std::size_t currentEntry = SIZE_MAX;
        const UInt count = _document->getChildCount();
        for (UInt i = 0; i < count; ++i) {
            iXML* node = nullptr;
            if (!_document->get(i, node))
                continue;
            const iXML& entry = *node;
            UInt id = 0;
            if (!readPlayerID(entry[L"ID"], id))
                damaged("the ID \"" + wideToNarrow(entry[L"ID"]).substr(0, 24) + "\" is no player number");
            if (!givenIDs.insert(id).second)
                damaged("two entries have the ID " + std::to_string(id));
            if (currentEntry == SIZE_MAX && entry[L"Name"] == current)
                currentEntry = entries.size();
            entries.push_back({id, entry[L"Name"]});
            if (id >= nextID && id != kNoFreeProfileID)
                nextID = id + 1;
        }
        // A name is cleaned to what a player could have typed however it came
        // into the list, and the current user stays the same player.
        PROFILE_MAP listed = _profiles;
        listUnderOwnNames(entries, listed);
        const String misplaced = misplacedPlayer(entries, givenIDs);
        if (!misplaced.empty())
            damaged(misplaced);
        _profiles = std::move(listed);
        _nextID = nextID;
        return currentEntry < entries.size() ? entries[currentEntry].name : cleanedProfileName(current);
    ENGINE_CATCH("WString cProfile::listEntries(iXML* _document, PROFILE_MAP& _profiles, UInt& _nextID, Bool _report)")
}

String cProfile::misplacedPlayer(const std::vector<sNamedPlayer>& _listed, const std::set<UInt>& _ids)
{
    ENGINE_TRY
        if (_listed.empty())
            return String();
        const String dir = getProfilesDir();
        const sRecoveredProfileList inFiles = recoverProfileList(dir);
        // A listed ID whose file holds another player would load and save that
        // player's progress under the listed name: both players are lost. A
        // stand-in shows nothing either way: a file that can't be read, or a
        // name the list had to tell apart from another's.
        std::map<UInt, WString> nameInFile;
        for (const auto& player : inFiles.profiles)
            if (player.first.find(standInPlayerName(player.second)) == WString::npos)
                nameInFile.emplace(player.second, player.first);
        for (const sNamedPlayer& player : _listed) {
            const auto inFile = nameInFile.find(player.id);
            if (inFile != nameInFile.end() && inFile->second != player.name
                && player.name.find(standInPlayerName(player.id)) == WString::npos)
                return "\"" + wideToNarrow(player.name).substr(0, 48) + "\" is listed under the ID " + std::to_string(player.id)
                     + ", whose file holds \"" + wideToNarrow(inFile->second).substr(0, 48) + "\"";
        }
        std::vector<const sNamedPlayer*> fileless;
        for (const sNamedPlayer& player : _listed)
            if (!files().isExist(dir + idToString(player.id) + ".xml"))
                fileless.push_back(&player);
        // A player listed but not saved yet has no file either: only a file of
        // her name under an ID the list does not give shows the list wrong.
        for (const sNamedPlayer* player : fileless) {
            const auto found = inFiles.profiles.find(player->name);
            if (found != inFiles.profiles.end() && !_ids.count(found->second))
                return "\"" + wideToNarrow(player->name).substr(0, 48) + "\" is listed under the ID " + std::to_string(player->id)
                     + ", which has no file, while \"" + idToString(found->second) + ".xml\" holds that player unlisted";
        }
        return String();
    ENGINE_CATCH("String cProfile::misplacedPlayer(const std::vector<sNamedPlayer>& _listed, const std::set<UInt>& _ids)")
}

void cProfile::saveHeaders()
{
    ENGINE_TRY
        if (!headersChanged)
            return;
        headersChanged = false;
        // An object opened without a name knows nothing of the list: writing its
        // empty map would delete every profile.
        if (!listRead)
            return;
        const String path = headersPath();
        if (profiles.empty()) {
            dropFromResources(path);
            // A list left in place (a read-only disk) brings the player back at the
            // next start: the caller must learn that the delete failed.
            if (!files().deleteFile(path) && (files().isCommonExist(path) || files().isLeftUntouched(path)))
                throw String("The profile list \"" + path + "\" can't be deleted.");
            return;
        }
        WString text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Profiles ";
        text += attribute(L"NextID", unsignedText(nextID));
        text += attribute(L"CurrentUser", escapeXml(currentUser));
        text += attribute(L"NowPlaying", boolText(nowPlaying));
        text += L">\n";
        for (const auto& profile : profiles) {
            text += L"<Profile ";
            text += attribute(L"Name", escapeXml(profile.first));
            text += attribute(L"ID", unsignedText(profile.second));
            text += L"/>\n";
        }
        text += L"</Profiles>";
        writeWStringAsXml(text, path);
    ENGINE_CATCH("void cProfile::saveHeaders()")
}

void cProfile::saveAllProps()
{
    ENGINE_TRY
        // A record that was never read holds nothing of the player's: saved, it
        // would write defaults over the file it could not read, or over what a
        // retry wrote there since.
        if (currentUser.empty() || !loaded)
            return;
        // The player's name goes with the progress: the list can be rebuilt from it.
        const WString text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props "
                           + attribute(kPlayerNameKey, escapeXml(currentUser)) + L">"
                           + profileProperties().toXmlElements() + L"</Props>";
        writeWStringAsXml(text, getProfilesDir() + getProfileID() + ".xml");
    ENGINE_CATCH("void cProfile::saveAllProps()")
}

void cProfile::save()
{
    ENGINE_TRY
        headersChanged = true;
        // The player's own file is written even when the list can't be: the
        // list is made again from the players' files, progress is not.
        std::exception_ptr listFailure;
        try {
            saveHeaders();
        } catch (...) {
            listFailure = std::current_exception();
        }
        saveAllProps();
        if (listFailure)
            std::rethrow_exception(listFailure);
    ENGINE_CATCH("cProfile::save")
}

void cProfile::setProperty(const String& _type_name, const String& _name, const WString& _val)
{
    ENGINE_TRY
        profileProperties().set(_type_name, _name, _val);
    ENGINE_CATCH("void cProfile::setProperty(const String& _type_name, const String& _name, const WString& _val)")
}

void cProfile::clearAllProps()
{
    profileProperties().clear();
}

} // namespace Engine
