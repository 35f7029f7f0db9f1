#include "engine/files/cLogManager.h"

#include "engine/util/ErrorCallStack.h"

namespace Engine {

namespace {

cLogManager::UserFolderProvider userFolderProvider = nullptr;

// Set once the manager made on first use has been deleted at exit. A log asked
// for after that (from another object's exit code) gets a manager that is never
// deleted: its entries are flushed already and the system closes the files.
bool exitCleanupDone = false;

struct ExitCleanup {
    ~ExitCleanup()
    {
        delete cSingleton<cLogManager>::getInstance();
        exitCleanupDone = true;
    }
};

} // namespace

cLogManager* cLogManager::getInstance()
{
    if (!exists()) {
        if (!exitCleanupDone) {
            static ExitCleanup cleanup;
            (void)cleanup;
        }
        new cLogManager;
    }
    return cSingleton<cLogManager>::getInstance();
}

void cLogManager::setUserFolderProvider(UserFolderProvider provider)
{
    userFolderProvider = provider;
}

cLogManager::UserFolderProvider cLogManager::getUserFolderProvider()
{
    return userFolderProvider;
}

cLogManager::~cLogManager()
{
    for (auto& entry : logs)
        delete entry.second;
    logs.clear();
}

cLog* cLogManager::getLog(const WString& log_name, Bool create_anew)
{
    ENGINE_TRY
        const auto found = logs.find(log_name);
        if (found != logs.end())
            return found->second;
        cLog* log = new cLog(log_name, create_anew);
        try {
            logs.emplace(log_name, log);
        } catch (...) {
            delete log;
            throw;
        }
        return log;
    ENGINE_CATCH("cLog* cLogManager::getLog (const String &log_name)")
}

} // namespace Engine
