#pragma once
// The menu over the shipped layouts, pictures and captions: the application,
// the five modules (the menu's from a document without preloading), the
// settings (saves counted, not written), an audio output of fake voices with
// the ambient sound, and a frame logic that counts its exits. Whatever the menu
// and its dialogs leave behind is deleted after each test.

#include "unit/support/BareShopModule.h"
#include "unit/Ui/DialogFixture.h"
#include "unit/sound/FakeAudio.h"

#include "Comics/cComics.h"
#include "Comics/cComicsModule.h"
#include "Common/cApplication.h"
#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Game/cGameModule.h"
#include "MainMenu/cMainMenu.h"
#include "MainMenu/cMenuLinks.h"
#include "MainMenu/cMenuModule.h"
#include "MainMenu/cOptions.h"
#include "Shop/cShopModule.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cYesNo.h"
#include "engine/config/cProfile.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"
#include "engine/input/iInputSystem.h"
#include "engine/sound/SoundDevice.h"
#include "engine/sound/cSoundManager.h"

#include <set>
#include <string>
#include <vector>

namespace MenuTest {

using namespace Engine;

class ExitCountingLogic : public UiTest::CursorLogic {
public:
    void exit() override { ++exits; }
    int exits = 0;
};

class CountingSettings : public cSettings {
public:
    using cSettings::cSettings;
    void save() override
    {
        ++saves;
        if (writes)
            cSettings::save();
    }
    int saves = 0;
    // Saves reach the settings file too.
    Bool writes = false;
};

// The game module whose screens the menu's tests never need: it is entered, and builds nothing.
class LevelStub : public cGameModule {
public:
    Engine::UInt getCreationSteps() const override { return 0; }
    void onCreating() override {}
};

class MenuFixture : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        for (const char* name :
             {"mainmenu/mainmenu.xml", "mainmenu/options.xml", "ui/profilecorrupted.xml", "ui/yesnocontinue.xml",
              "ui/windowcorrupted.xml", "ui/yesnoexit.xml", "ui/selectuser.xml", "ui/yesnodelete.xml",
              "sys/strings.xml", "fonts/title.fnt", "fonts/title.png", "textures/backgrounds/menu.png",
              "textures/logo/logo.png", "textures/mainmenu/flare.png", "textures/mainmenu/logo_vesper.png",
              "textures/mainmenu/logo_quarry.png", "ui/slider_track.png", "ui/slider_fill.png",
              "ui/check_box.png", "ui/tick.png", "ui/scroll_thumb.png", "ui/scroll_track.png",
              "ui/arrow_up.png", "ui/arrow_down.png", "mainmenu/credits.xml", "mainmenu/moregames.xml",
              "mainmenu/achivements.xml", "textures/achievements/panel.png"})
            putData(name, TextTest::shipped(name));
        putData("application.xml", "<Application/>");
        putData("modules/menumodule.xml", "<MenuModule NeedPreload=\"0\"/>");
        // The menu's tests only lead to the level: LevelStub builds nothing.
        putData("modules/gamemodule.xml", "<GameModule NeedPreload=\"0\" NeedContinuousCtor=\"0\"/>");
        // The comics screen reads its document when it is built; whether it
        // found scenes is the test's choice.
        putData("comics/comics.xml", "<Comics/>");
        putData("sys/settings.xml", "<?xml version=\"1.0\"?>\n<main/>\n");
        putData("sounds/gamesounds.xml", "<GameSounds><Waterfall>sounds/waterfall.wav</Waterfall></GameSounds>");
        putData("sounds/waterfall.wav", SoundTest::wavFile(1, 8000, 8, 100));
    }

    void TearDown() override
    {
        cMenuLinks::isSaveGameExist = nullptr;
        cMenuLinks::deleteSaveGame = nullptr;
        cMenuLinks::isComicsFound = nullptr;
        cMenuLinks::fadeOutComics = nullptr;
        cApplication::optionsHook = nullptr;
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        if (cProfile::exists())
            delete cProfile::getInstance();
        cProfile::initFunc = nullptr;
        for (cModule* module : std::vector<cModule*>{cMenuModule::getInstance(), cShopModule::getInstance(),
                                                     cGameModule::getInstance(), cComicsModule::getInstance()})
            delete module;
        cScavenger::freeAll();
        deleteRootViews();
        delete cApplication::getInstance();
        cScavenger::freeAll();
        game.reset();
        sounds.reset();
        releaseSoundDevice();
        settings.reset();
        strings.reset();
        DialogFixture::TearDown();
    }

    // The managers, the shell and the modules; the menu is not entered yet.
    void begin()
    {
        DialogFixture::begin("profiles=\"profiles\"");
        logic.reset();
        auto counting = std::make_unique<ExitCountingLogic>();
        exitLogic = counting.get();
        logic = std::move(counting);
        strings = std::make_unique<cStringManager>();
        settings = std::make_unique<CountingSettings>("sys/settings.xml");
        sounds = std::make_unique<cSoundManager>(std::make_unique<SoundTest::FakeDevice>(audio),
                                                 std::make_unique<SoundTest::FakeSettings>(volumes));
        game = std::make_unique<cGameSounds>();
        new cApplication();
        new cMenuModule();
        new BareShopModule();
        new LevelStub();
        new cComicsModule();
    }

    // Switches to the menu and runs frames until it runs, plus a few for the fades.
    void enterMenu()
    {
        cApplication::getInstance()->startModule(cMenuModule::getInstance());
        for (int i = 0; i < 8 && cMenuModule::getInstance()->getStatus() != MODULE_RUNNING; ++i)
            frame();
        settle();
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            frame(0.2f);
    }

    // A player made and saved once, so that the list exists on entry.
    void makePlayer(const std::wstring& _name, UInt _comicsState = 0)
    {
        new cPlayer(_name);
        cPlayer::getInstance()->setComicsState(_comicsState);
        delete cPlayer::getInstance();
    }

    cModule* currentModule() const { return cApplication::getInstance()->getCurrentModule(); }

    // The question dialogs on screen (root views), whatever their layout.
    std::vector<cYesNo*> questions() const
    {
        std::vector<cYesNo*> found;
        for (cView* view : UI::getProcess())
            if (auto* dialog = dynamic_cast<cYesNo*>(view); dialog && dialog->isVisible())
                found.push_back(dialog);
        return found;
    }
    std::wstring questionText() const
    {
        const std::vector<cYesNo*> open = questions();
        return open.size() == 1 ? open.front()->getText()->getText() : L"<" + std::to_wstring(open.size()) + L">";
    }

    void mouse(Bool _press, const Vector2& _at)
    {
        pointAt(_at);
        system->mouse->records.push_back({kMouseButtonOffset, _press ? UInt(kInputPressedBit) : 0u});
        frame();
    }

    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    ExitCountingLogic* exitLogic = nullptr;
    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<CountingSettings> settings;
    std::unique_ptr<cSoundManager> sounds;
    std::unique_ptr<cGameSounds> game;

private:
    // Dialogs and screens without a parent, made by the menu, and a stand-in
    // comics screen: every root of the view sets but the fixture's own.
    void deleteRootViews()
    {
        std::set<cView*> roots;
        auto climb = [&](cView* _view) {
            while (_view->getParent())
                _view = _view->getParent();
            if (_view != root.get())
                roots.insert(_view);
        };
        for (cView* view : UI::getProcess())
            climb(view);
        for (cControl* control : UI::getDrawList())
            climb(control);
        for (cButtonPrototype* button : cButtonPrototype::getButtonList())
            climb(button);
        if (cComics::exists())
            roots.insert(cComics::getInstance());
        for (cView* view : roots)
            delete view;
    }
};

} // namespace MenuTest
