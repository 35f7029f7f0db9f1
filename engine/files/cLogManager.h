#pragma once
// The process's named logs. The manager is made on first use, so logs work
// before anything else of the engine exists and until the process ends.

#include "engine/files/cLog.h"
#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <map>

namespace Engine {

class cLogManager : public cSingleton<cLogManager> {
public:
    // Returns the user folder, ending in "/", where a log goes when the current
    // folder refuses it.
    using UserFolderProvider = WString (*)();

    // Creates the manager when there is none; never null.
    static cLogManager* getInstance();

    // The file manager installs its user folder while it exists and removes it
    // (null) when it goes; without one the application-data folder is used.
    static void setUserFolderProvider(UserFolderProvider provider);
    static UserFolderProvider getUserFolderProvider();

    cLogManager() = default;
    ~cLogManager() override;

    // The log of that name (compared exactly, case included), opened on its
    // first request. `create_anew` matters only then: it empties an old file.
    virtual cLog* getLog(const WString& log_name, Bool create_anew = false);

private:
    std::map<WString, cLog*> logs;
};

} // namespace Engine
