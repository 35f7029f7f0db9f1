#pragma once
// The credits, further-games and achievements screens over the shipped menu
// layouts and string table, with the achievement manager, a player, a main
// menu that only counts how often it is shown, and an input that counts the
// bindings each screen holds.

#include "unit/MainMenu/AchievementFixture.h"

#include "MainMenu/cMenuLinks.h"

#include "engine/config/cStringManager.h"

#include <map>
#include <tuple>

namespace MenuScreensTest {

using namespace Engine;

inline int menuShown = 0;

// Every live binding of a view, by kind ("mouse", or the control number).
class CountingInput : public cInput {
public:
    using cInput::cInput;
    void bind(eControl _control, fHandler _handler, cView* _view) override
    {
        live[{_view, std::to_string(_control)}] += 1;
        cInput::bind(_control, _handler, _view);
    }
    void unbind(eControl _control, ControlHandler _handler) override
    {
        auto found = live.find({_handler.m_instance, std::to_string(_control)});
        if (found != live.end() && --found->second == 0)
            live.erase(found);
        cInput::unbind(_control, _handler);
    }
    void bindMouse(fMouseHandler _handler, cView* _view) override
    {
        live[{_view, "mouse"}] += 1;
        cInput::bindMouse(_handler, _view);
    }
    void unbindMouse(fMouseHandler _handler, cView* _view) override
    {
        auto found = live.find({_view, "mouse"});
        if (found != live.end() && --found->second == 0)
            live.erase(found);
        cInput::unbindMouse(_handler, _view);
    }
    int count(cView* _view, const std::string& _kind) const
    {
        auto found = live.find({_view, _kind});
        return found == live.end() ? 0 : found->second;
    }
    int countOf(cView* _view) const
    {
        int n = 0;
        for (const auto& entry : live)
            if (entry.first.first == _view)
                n += entry.second;
        return n;
    }
    std::map<std::pair<cView*, std::string>, int> live;
};

class MenuScreensFixture : public AchievementTest::AchievementFixture {
protected:
    void SetUp() override
    {
        AchievementFixture::SetUp();
        menuShown = 0;
        cMenuLinks::showMainMenu = [] { ++menuShown; };
        for (const char* name : {"mainmenu/credits.xml", "mainmenu/moregames.xml", "mainmenu/achivements.xml",
                                 "sys/strings.xml", "fonts/title.fnt", "fonts/title.png", "ui/scroll_track.png",
                                 "ui/scroll_thumb.png", "ui/arrow_up.png", "ui/arrow_down.png",
                                 "textures/achievements/panel.png"})
            putData(name, TextTest::shipped(name));
    }
    void TearDown() override
    {
        cMenuLinks::showMainMenu = nullptr;
        strings.reset();
        AchievementFixture::TearDown();
    }

    // The managers with a counting input, the string table, the achievement
    // manager over that document and a player.
    void startMenu(const std::string& _achievements = AchievementTest::documentWith())
    {
        start(_achievements);
        input.reset();
        auto owned = std::make_unique<InputTest::FakeInputSystem>(false);
        system = owned.get();
        input = std::make_unique<CountingInput>(std::move(owned));
        strings = std::make_unique<cStringManager>();
        new cPlayer(L"Ann");
    }
    CountingInput& bindings() { return static_cast<CountingInput&>(*input); }
    // The screen under the fixture's root, as the menu module makes it: hidden afterwards.
    template <class SCREEN>
    SCREEN* make()
    {
        auto* screen = new SCREEN(root.get());
        screen->hide();
        return screen;
    }

    std::unique_ptr<cStringManager> strings;
};

} // namespace MenuScreensTest
