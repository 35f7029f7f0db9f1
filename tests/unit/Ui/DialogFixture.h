#pragma once
// Text buttons, text boxes and dialogs over real files: the shipped dialog
// layouts and their textures, the shipped body font, a small test font with
// even advances, an input fed by the test (typed characters, released keys)
// and a frame logic whose cursor the test puts.

#include "unit/Ui/ButtonScratch.h"
#include "unit/Ui/TextFixture.h"
#include "unit/input/FakeInputSystem.h"

#include "engine/config/cConstants.h"
#include "engine/input/cInput.h"

namespace DialogTest {

using namespace Engine;

// "-", digits, upper and lower case letters and the Hebrew alef and bet, each
// 10 × 32 pixels of the 256 × 64 texture advancing 10; the underscore 8 × 32
// advancing 8.
inline std::string boxFont()
{
    TextTest::COORDS coords(66, TextTest::glyph(10, 32, 10));
    coords[37] = TextTest::glyph(8, 32, 8);
    return TextTest::fntFile({{0x2D, 0x2D, 0}, {0x30, 0x39, 1}, {0x41, 0x5A, 11}, {0x5F, 0x5F, 37},
                              {0x61, 0x7A, 38}, {0x5D0, 0x5D1, 64}},
                             coords);
}

class DialogFixture : public TestSupport::TextureScratch {
protected:
    void SetUp() override
    {
        TextureScratch::SetUp();
        putData("fonts/t.png", TestSupport::pngFile(TestSupport::solid(256, 64, 0xFFFFFFFF)));
        putData("fonts/box.fnt", boxFont());
        for (const char* name : {"fonts/body.fnt", "fonts/body.png", "ui/frame.png", "ui/button.png", "ui/yesno.xml",
                                 "ui/newuser.xml"})
            putData(name, TextTest::shipped(name));
    }

    void TearDown() override
    {
        root.reset();
        cScavenger::freeAll();
        EXPECT_TRUE(UI::getProcess().empty()) << "a deleted view stayed in the process set";
        EXPECT_TRUE(UI::getDrawList().empty()) << "a deleted control stayed in the draw list";
        EXPECT_TRUE(cButtonPrototype::getButtonList().empty()) << "a deleted button stayed listed";
        logic.reset();
        input.reset();
        constants.reset();
        TextureScratch::TearDown();
    }

    // Starts the managers, with extra attributes of the constants' "game" section.
    void begin(const std::string& _game = "")
    {
        putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\" " + _game));
        startAll();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        auto owned = std::make_unique<InputTest::FakeInputSystem>(false);
        system = owned.get();
        input = std::make_unique<cInput>(std::move(owned));
        logic = std::make_unique<UiTest::CursorLogic>();
        root = std::make_unique<cView>(nullptr);
        root->show();
        root->enable();
    }

    // Input, the hover pass, then the view passes of one frame.
    void frame(Float _delta = 0.02f)
    {
        input->process();
        cButtonPrototype::Process();
        UiTest::runFrame(timer, _delta);
    }
    void pointAt(Vector2 _cursor) { logic->cursor = _cursor; }
    void type(const std::wstring& _chars)
    {
        for (wchar_t c : _chars)
            input->insertChar(c);
        frame();
    }
    // A key pressed and released within one frame.
    void key(UInt _code)
    {
        system->keyboard->press(_code);
        system->keyboard->release(_code);
        frame();
    }

    UiTest::StepTimer timer;
    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cInput> input;
    InputTest::FakeInputSystem* system = nullptr;
    std::unique_ptr<UiTest::CursorLogic> logic;
    std::unique_ptr<cView> root;
};

} // namespace DialogTest
