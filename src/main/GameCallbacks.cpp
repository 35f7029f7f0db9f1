/*
 * Builds the game's single-instance objects when the engine starts and tears them down when it
 * ends. Creation runs from the application through the managers to the modules, then connects the
 * parts and starts the logo screen. The end saves first, while everything still exists, then
 * deletes the player, the modules, the managers and at last the application. Objects are found
 * again through their class's getInstance(), and callbackStepHook is told of the steps on the way.
 * A separate pass gathers picture paths from the XML documents ahead of the start.
 */
#include "main/GameCallbacks.h"
#include "main/GameLinks.h"

#include "Comics/cComicsModule.h"
#include "MainMenu/cAchievementManager.h"
#include "Common/cApplication.h"
#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Common/UserFiles.h"
#include "Common/cPlayer.h"
#include "Common/cPreloader.h"
#include "Common/cSaveFailureNotice.h"
#include "Effects/cEffectsManager.h"
#include "Game/cGame.h"
#include "Game/cGameModule.h"
#include "Logo/cLogoModule.h"
#include "MainMenu/cMenuModule.h"
#include "Shop/cElementUpgrades.h"
#include "Shop/cShopModule.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cScavenger.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/resources/iResource.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"
#include "engine/runtime/iEngine.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

using namespace Engine;

fCallbackStepHook callbackStepHook = nullptr;

namespace {

const char* const kSoundsDocument = "Sounds/GameSounds.xml";
// The logo screen, which the start callback builds before the first frame.
const char* const kLogoDocument = "Logo/ShowLogo.xml";

void step(const char* _name)
{
    if (callbackStepHook)
        callbackStepHook(_name);
}

template <class T>
void create(const char* _name)
{
    // The pointer is not kept: the object is reached later through T::getInstance(), which is also
    // how release() finds it.
    new T();
    step(_name);
}

template <class T>
void release(const char* _name)
{
    // With no instance there is neither a step nor a deletion, so an object that the start
    // skipped, such as the sounds, needs no special case at the end.
    if (T* instance = T::getInstance()) {
        step(_name);
        delete instance;
    }
}

// Adds a node's own picture before those of its children, at any depth. A picture named twice is
// added twice.
void collectPictures(iXML* _node, std::vector<String>& _paths)
{
    String picture;
    fromString((*_node)[L"Picture"], picture);
    if (!picture.empty())
        _paths.push_back(picture);
    iXML* child = nullptr;
    // The walk ends at the first index that get() refuses; a null child is passed over without
    // ending it.
    for (UInt i = 0; _node->get(i, child); ++i)
        if (child)
            collectPictures(child, _paths);
}

// The level in play and the player, as the game's end saves them; whatever
// becomes of the saves, the game ends.
void saveBeforeTheEnd()
{
    cGame* game = cGame::getInstance();
    // The level is saved only while its screen is visible; the player below is saved whether or
    // not a level is in play.
    if (game && game->isVisible()) {
        step("saveGame");
        sysLogFailuresOf([game] { game->saveGame(); });
    }
    if (cPlayer::getInstance()) {
        step("savePlayer");
        saveUserFiles(SAVE_PLAYER, "bool releaseAll(void*)");
    }
}

} // namespace

void picturesBeforeFirstFrame(std::vector<String>& _paths)
{
    // Only a guess ahead of time: a document that can't be read names none,
    // and the start callback meets the fault itself.
    try {
        cFileManager* files = cFileManager::getInstance();
        cResourceManager* resources = cResourceManager::getInstance();
        if (!files || !resources || !files->isExist("Application.xml"))
            return;
        for (const char* path : {"Application.xml", kLogoDocument}) {
            // A missing logo document is only skipped, while a missing "Application.xml" has
            // already ended the search above.
            if (!files->isExist(path))
                continue;
            iXML* document = resources->getXML(path);
            collectPictures(document, _paths);
            // The release comes after the walk, which still reads the document's nodes. The cast
            // is needed because iXML itself is not used as a resource here.
            if (auto* resource = dynamic_cast<iResource*>(document))
                resource->release();
        }
    } catch (...) {
        // A failure in the second document also drops the paths found in the first, and whatever
        // the caller had already put in the list.
        _paths.clear();
    }
}

Bool initializeAll(void*)
{
    ENGINE_TRY
        create<cApplication>("cApplication");
        if (iEngine* engine = cSingleton<iEngine>::getInstance()) {
            engine->frameHook = &cApplication::postProcess;
            engine->frameHookData = nullptr;
            engine->restingFrameHook = &cApplication::postProcess;
            // Lets the engine ask for the same save that releaseAll() makes.
            engine->lastSaveHook = &saveBeforeTheEnd;
        }
        step("postProcess");
        // Sound never ends the game: without the sounds document it plays silently.
        cFileManager* files = cFileManager::getInstance();
        if (files && files->isExist(kSoundsDocument)) {
            create<cGameSounds>("cGameSounds");
            cGameSounds::getInstance()->playMusic();
            step("playMusic");
        }
        create<cEffectsManager>("cEffectsManager");
        create<cAchievementManager>("cAchievementManager");
        create<cBalance>("cBalance");
        create<cTutorials>("cTutorials");
        create<cLogoModule>("cLogoModule");
        create<cMenuModule>("cMenuModule");
        create<cShopModule>("cShopModule");
        create<cGameModule>("cGameModule");
        create<cComicsModule>("cComicsModule");
        // The links are set before the first module starts, so code run from the logo screen
        // onwards finds them connected.
        linkGameParts();
        cApplication::getInstance()->startModule(cLogoModule::getInstance());
        step("startModule");
        return true;
    ENGINE_CATCH("bool initializeAll(void*)")
}

Bool releaseAll(void*)
{
    ENGINE_TRY
        if (iEngine* engine = cSingleton<iEngine>::getInstance())
            engine->lastSaveHook = nullptr;
        // The engine's hook is cleared first, so it cannot start this save again while the objects
        // that the save uses are being deleted.
        saveBeforeTheEnd();
        if (cPlayer* player = cPlayer::getInstance()) {
            step("cPlayer");
            delete player;
        }
        release<cLogoModule>("cLogoModule");
        release<cMenuModule>("cMenuModule");
        release<cShopModule>("cShopModule");
        // Undoes the cElementUpgrades::link() call made in linkGameParts(), once the shop module
        // is gone.
        cElementUpgrades::unlink();
        release<cGameModule>("cGameModule");
        release<cComicsModule>("cComicsModule");
        // The music is stopped through the live object, so this has to come before its release.
        if (cGameSounds* sounds = cGameSounds::getInstance()) {
            step("stopMusic");
            sounds->stopMusic();
        }
        release<cGameSounds>("cGameSounds");
        release<cEffectsManager>("cEffectsManager");
        release<cAchievementManager>("cAchievementManager");
        // initializeAll() does not create this notice, nor the preloader below; each is deleted
        // only if it came to exist during the game.
        release<cSaveFailureNotice>("cSaveFailureNotice");
        release<cBalance>("cBalance");
        release<cTutorials>("cTutorials");
        release<cPreloader>("cPreloader");
        release<cApplication>("cApplication");
        // What the releases handed to the deferred deletion: no frame follows to free it.
        cScavenger::freeAll();
        // The particle files outlive the effects that loaded them; no effect is left now.
        cPyroEffect::freeFileCache();
        return true;
    ENGINE_CATCH("bool releaseAll(void*)")
}
