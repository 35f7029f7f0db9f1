/*
 * Carries the views of a level through the stages of the base module. onCreating turns the
 * module's counter into one construction per step, onPrepared makes the level screen visible,
 * startRunning enables it and starts play, and discardUnions gives the views up again. No pointers
 * are kept here: the stages find the views through their singletons, so the creation steps test
 * for an instance before building one and the later stages cope with a null one.
 */
#include "Game/cGameModule.h"

#include "Game/Board/cBoard.h"
#include "Game/cBuyTimeDialog.h"
#include "Game/cGame.h"
#include "Game/cGameMenu.h"
#include "MainMenu/cOptions.h"

#include "engine/Ui/cScavenger.h"
#include "engine/util/ErrorCallStack.h"

using namespace Engine;

namespace {

// The values are matched against getCounter(), and getCreationSteps() reports STEP_COUNT, so a new
// step needs a value here, a higher STEP_COUNT and a case in onCreating(). STEP_BOARD must stay
// after STEP_GAME because the board is built as a child of the game.
enum eCreationStep : UInt {
    STEP_GAME = 0,
    STEP_BOARD = 1,
    STEP_MENU = 2,
    STEP_OPTIONS = 3,
    STEP_BUY_TIME = 4,
    STEP_COUNT = 5,
};

} // namespace

cGameModule::cGameModule() : cModule("Modules/GameModule.xml") {}

cGameModule::~cGameModule() noexcept {}

UInt cGameModule::getCreationSteps() const { return STEP_COUNT; }

const char* cGameModule::backFolder(UInt _backIndex)
{
    // Any index other than 2, 3 or 4 gets the green folder, so 0, 1 and 5 all give a usable path.
    switch (_backIndex) {
    case 2: return "Game/back/back_yellow";
    case 3: return "Game/back/back_violet";
    case 4: return "Game/back/back_blue";
    default: return "Game/back/back_green";
    }
}

void cGameModule::collectResources()
{
    ENGINE_TRY
        cModule::collectResources();
        // Comes before the peek so that the folder is picked from the sequence as resumed.
        cGame::resumeBackSequence();
        addFolder(backFolder(cGame::peekBackIndex()), true);
    ENGINE_CATCH("void cGameModule::collectResources()")
}

void cGameModule::onCreating()
{
    ENGINE_TRY
        if (getStatus() == MODULE_CREATING) {
            switch (getCounter()) {
            case STEP_GAME:
                if (!cGame::exists()) {
                    // Starts hidden and disabled: onPrepared() shows it and startRunning() enables
                    // it.
                    cGame* game = new cGame(this);
                    game->hide();
                    game->disable();
                }
                break;
            case STEP_BOARD:
                if (!cBoard::exists())
                    (new cBoard(cGame::getInstance()))->hide();
                break;
            case STEP_MENU:
                if (!cGameMenu::exists())
                    (new cGameMenu(this))->hide();
                break;
            case STEP_OPTIONS:
                if (!cOptions::exists())
                    (new cOptions(this, "Game/Options.xml"))->hide();
                break;
            case STEP_BUY_TIME:
                if (!cBuyTimeDialog::exists())
                    (new cBuyTimeDialog(this))->hide();
                break;
            default: break;
            }
        }
        // Stands outside the status test, so the base class gets its call in every status.
        cModule::onCreating();
    ENGINE_CATCH("void cGameModule::onCreating()")
}

void cGameModule::onPrepared()
{
    ENGINE_TRY
        cModule::onPrepared();
        if (cGame* game = cGame::getInstance())
            game->show();
    ENGINE_CATCH("void cGameModule::onPrepared()")
}

void cGameModule::startRunning()
{
    ENGINE_TRY
        cModule::startRunning();
        if (cGame* game = cGame::getInstance()) {
            game->enable();
            // The argument says only whether the current profile's save file exists; whether its
            // content can be used is found out when loadGame() reads it.
            game->startGame(game->isSaveGameExist());
        }
    ENGINE_CATCH("void cGameModule::startRunning()")
}

void cGameModule::onRunFinish()
{
    ENGINE_TRY
        cModule::onRunFinish();
    ENGINE_CATCH("void cGameModule::onRunFinish()")
}

void cGameModule::discardUnions()
{
    ENGINE_TRY
        if (cGame* game = cGame::getInstance()) {
            // The board has no branch of its own below, having been built as a child of the game.
            game->disable();
            discard(game);
        }
        if (cGameMenu* menu = cGameMenu::getInstance())
            discard(menu);
        if (cOptions* options = cOptions::getInstance())
            discard(options);
        if (cBuyTimeDialog* buyTime = cBuyTimeDialog::getInstance())
            discard(buyTime);
        cModule::discardUnions();
    ENGINE_CATCH("void cGameModule::discardUnions()")
}
