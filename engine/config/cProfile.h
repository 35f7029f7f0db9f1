#pragma once
// The list of player profiles ("profiles.xml": names, IDs, the next free ID and
// the current user) and the one profile that is open. A profile's typed
// properties live in the process-wide maps of ProfileProperties.h and are kept
// in a file named by its ID; every file of a profile lies in the profiles
// folder (constant game/profiles) of the user folder.

#include "engine/config/ValueText.h"
#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <list>
#include <map>
#include <set>
#include <vector>

namespace Engine {

class iXML;
struct sNamedPlayer;

using NAME_LIST = std::list<WString>;
// Name -> ID, in the order of the names' UTF-16 code units; case-sensitive.
using PROFILE_MAP = std::map<WString, UInt, sUtf16Less>;
using fProfileInit = void (*)();

// The ID the counter never gives: past it there is no next one. A list or a
// file may still hold it, and its player is read like any other.
constexpr UInt kNoFreeProfileID = 0xFFFFFFFFu;

class cProfile : public cSingleton<cProfile> {
public:
    // The most bytes a player's record may hold to be read. The longest the
    // game writes (every property the player has, each at its longest value)
    // is about 50 KB; the margin keeps properties yet to come and a record
    // whose name an older build let grow to a megabyte (read, and the name cut
    // to what the name box takes). A larger one is no record: read, one of a
    // gigabyte held the game for seconds and took gigabytes.
    static constexpr ULong kMostRecordBytes = 4 * 1024 * 1024;

    // Opens the profile of the name, registering it when it is new. A property
    // file that cannot be read does not make this fail: it only leaves
    // `isLoaded` false (the reader sets such a file aside). Without a readable
    // list the list is rebuilt from the players' files, so a known name opens
    // its own progress. A list that cannot be written leaves the profile
    // loaded, with the failure in "syslog".
    explicit cProfile(const WString& _name);
    // Unless a profile was deleted through this object, stores the list (no
    // longer playing) and the properties (not those of a record that could not
    // be read); then empties the property maps. A failure to store is written
    // to "syslog", since it cannot leave a destructor.
    ~cProfile() override;

    Bool isLoaded() const { return loaded; }
    const WString& getCurrentUser() const { return currentUser; }
    const PROFILE_MAP& getProfiles() const { return profiles; }
    // Appends every name in the list's order; `_names` is not emptied first.
    void getNames(NAME_LIST& _names) const;

    // game/profiles with a final "/", or empty (the top of the user folder).
    static String getProfilesDir();
    // The current user's ID as a file name stem; "ProfileID error." when the
    // current user is not listed.
    String getProfileID() const;
    static Bool isHeadersExist();
    // "CurrentUser" of "profiles.xml"; when the list is missing or can't be
    // read, the player the list rebuilt from the players' files makes current.
    static WString getCurrentUserName();
    // Decimal, at least eight digits with leading zeros.
    static String idToString(UInt _id);

    // Lists the current user under a free ID (the counter's when it is free)
    // and gives it fresh properties. When every ID is taken it throws with
    // nothing listed.
    void createProfile();
    // Whether a new player would get an ID of its own.
    Bool hasFreeID();
    // Removes the profile and its files; the first remaining name becomes the
    // current user. Deleting the last one deletes "profiles.xml". When the list
    // can't be written it throws with nothing removed.
    void deleteProfile(const WString& _name);
    void load();
    void loadHeaders(iXML* xml_doc);
    // Writes "profiles.xml" when something in it changed.
    void saveHeaders();
    // Nothing for a record that could not be read.
    void saveAllProps();
    void save();

    static void setProperty(const String& _type_name, const String& _name, const WString& _val);
    static void clearAllProps();

    // Puts the player's properties to their defaults; the player object sets it.
    static inline fProfileInit initFunc = nullptr;

    // The list's path in the file manager's name space.
    static String headersPath();

private:
    // Reads "profiles.xml" into the fields; false, with the failure logged,
    // when the list can't be read.
    Bool readList();
    // The list made again from the players' files (see recoverProfileList);
    // `_why` says what became of the list, for "syslog".
    void rebuildList(const String& _why);
    // The open profile's record can't be read and was set aside: its other
    // files (a level in progress) go with it, never judged by a fresh record.
    void setAsideWithRecord(const String& _record);
    // A user record past kMostRecordBytes is kept aside as damaged before it
    // is read; true when it was.
    Bool setAsideOversized(const String& _record);
    // An ID neither listed nor naming a file of the profiles folder; false
    // when none is left.
    Bool findFreeID(UInt& _id);
    // Adds the entries of a list document to `_profiles`, each under its name
    // held to the name rules, and raises `_nextID` above them; gives the name
    // the list's current user is listed under. A list that loses a player is
    // damaged: an ID that is no 32-bit number, two entries of one ID, or a
    // player listed without a file while an unlisted player's file holds that
    // name. Then it throws with both arguments as they were, and with
    // `_report` the list is kept aside as a damaged copy.
    static WString listEntries(iXML* _document, PROFILE_MAP& _profiles, UInt& _nextID, Bool _report);
    // The first of the listed players (under their listed names) who has no
    // file while a file the list does not give (not one of `_ids`) holds her
    // name, said for "syslog"; empty when there is none.
    static String misplacedPlayer(const std::vector<sNamedPlayer>& _listed, const std::set<UInt>& _ids);

    Bool nowPlaying = false;
    WString recordedUser;
    WString currentUser;
    UInt nextID = 1;
    PROFILE_MAP profiles;
    Bool headersChanged = false;
    Bool deleted = false;
    Bool loaded = false;
    // The list was read (or found missing) by this object; only then may it
    // rewrite or delete "profiles.xml".
    Bool listRead = false;
};

} // namespace Engine
