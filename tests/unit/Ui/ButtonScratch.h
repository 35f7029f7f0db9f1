#pragma once
// What button tests need around them: a data folder with a renderer and a
// resource manager, a silent sound output that counts what it plays, a frame
// logic whose cursor the test puts, XML nodes with child elements, and one log
// that the handlers of every button write into.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"
#include "unit/sound/FakeAudio.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/TextureScratch.h"

#include "engine/Ui/DrawList.h"
#include "engine/Ui/ViewSets.h"
#include "engine/Ui/cButtonPrototype.h"
#include "engine/Ui/cScavenger.h"
#include "engine/runtime/cLogic.h"
#include "engine/sound/cSoundManager.h"

#include <memory>
#include <string>
#include <vector>

namespace UiTest {

// The cursor is wherever the test puts it.
class CursorLogic : public Engine::cLogic {
public:
    const Engine::Vector2& getCursorPos() const override { return cursor; }
    Engine::Vector2 cursor;
};

// An attribute node with child elements by tag (not owned).
class TreeXML : public FakeXML {
public:
    TreeXML(ATTRIBUTE_MAP _attributes, std::vector<std::pair<String, iXML*>> _children = {})
        : FakeXML(std::move(_attributes)), kids(std::move(_children))
    {
    }
    Bool get(const String& _tag, iXML*& _node) override
    {
        for (auto& kid : kids)
            if (kid.first == _tag) {
                _node = kid.second;
                return true;
            }
        return false;
    }

private:
    std::vector<std::pair<String, iXML*>> kids;
};

class ButtonScratch : public TestSupport::TextureScratch {
protected:
    void SetUp() override
    {
        TextureScratch::SetUp();
        events().clear();
        putData("sounds/click.wav", SoundTest::wavFile(1, 22050, 16, 100));
        putData("sounds/hover.wav", SoundTest::wavFile(1, 22050, 16, 50));
        for (const char* name : {"ui/normal.png", "ui/hover.png", "ui/pressed.png", "ui/disabled.png", "ui/tick.png"})
            putData(name, TestSupport::pngFile(TestSupport::solid(4, 4, 0xFFFFFFFF)));
        // Opaque texels: row 0 the middle two, row 1 the outer two.
        TestSupport::sPixels mask = TestSupport::solid(4, 2, 0xFFFFFFFF);
        for (UInt x : {0u, 3u})
            mask.argb[x] = 0x00FFFFFF;
        for (UInt x : {1u, 2u})
            mask.argb[4 + x] = 0x00FFFFFF;
        putData("ui/mask.png", TestSupport::pngFile(mask));
        // One frame of 32 × 16 texels, trimmed out of a 40 × 20 source (4, 2, 4, 2).
        putData("ui/bars.png", TestSupport::pngFile(TestSupport::solid(65, 33, 0xFFFFFFFF)));
        putData("ui/bars.atlas", "<?xml version=\"1.0\"?>\n<atlas texture=\"ui/bars.png\">\n"
                                 "  <frame id=\"bar\" rect=\"16 8 47 23\" source_size=\"40 20\" source_offset=\"4 2\"/>\n"
                                 "</atlas>\n");
        startAll();
        sound = std::make_unique<Engine::cSoundManager>(std::make_unique<SoundTest::FakeDevice>(audio),
                                                        std::make_unique<SoundTest::FakeSettings>(volumes));
        logic = std::make_unique<CursorLogic>();
        root = std::make_unique<cView>(nullptr);
        root->show();
        root->enable();
    }
    void TearDown() override
    {
        root.reset();
        Engine::cScavenger::freeAll();
        EXPECT_TRUE(Engine::UI::getProcess().empty()) << "a deleted view stayed in the process set";
        EXPECT_TRUE(Engine::UI::getDrawList().empty()) << "a deleted control stayed in the draw list";
        EXPECT_TRUE(Engine::cButtonPrototype::getButtonList().empty()) << "a deleted button stayed listed";
        logic.reset();
        sound.reset();
        TextureScratch::TearDown();
    }

    // The hover pass, then the view passes of one frame.
    void frame(Float _delta = 0.02f)
    {
        Engine::cButtonPrototype::Process();
        runFrame(timer, _delta);
    }
    void pointAt(Engine::Vector2 _cursor) { logic->cursor = _cursor; }
    void press() { Engine::cButtonPrototype::click(nullptr); }
    void release() { Engine::cButtonPrototype::unclick(nullptr); }

    // Voices started for sounds, music included.
    int plays() const
    {
        int count = 0;
        for (const auto& source : audio.sources)
            count += source->plays;
        return count;
    }

    // "tag:event" entries of the recording handlers, in order.
    static Log& events()
    {
        static Log log;
        return log;
    }
    static void note(cView* _view, const char* _event)
    {
        events().push_back(std::to_string(static_cast<Engine::cControl*>(_view)->getTag()) + ":" + _event);
    }
    static void onClick(cView* _view) { note(_view, "click"); }
    static void onUnclick(cView* _view) { note(_view, "unclick"); }
    static void onHover(cView* _view) { note(_view, "hover"); }
    static void onUnhover(cView* _view) { note(_view, "unhover"); }
    // Every handler records, under the tag given.
    static void record(Engine::cButtonPrototype* _button, UInt _tag)
    {
        _button->setTag(_tag);
        _button->setClickHandler(&onClick);
        _button->setUnclickHandler(&onUnclick);
        _button->setHoverHandler(&onHover);
        _button->setUnhoverHandler(&onUnhover);
    }

    StepTimer timer;
    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    std::unique_ptr<Engine::cSoundManager> sound;
    std::unique_ptr<CursorLogic> logic;
    std::unique_ptr<cView> root;
};

} // namespace UiTest
