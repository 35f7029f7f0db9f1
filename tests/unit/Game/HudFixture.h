#pragma once
// The level's panels built from a layout document of the test's own, with the
// effect registry on the scripted particle kit, a clock the test steps, and
// the links to the level and the tutorials left empty.

#include "unit/Effects/EffectFixture.h"
#include "unit/Game/FakeDeviceResources.h"

#include "Game/cLevelLinks.h"
#include "Game/cProgressBar.h"

#include "engine/files/iFile.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace HudTest {

using namespace Engine;

// A record in memory: reads stop at its end, writes append.
class RecordFile : public iFile {
public:
    explicit RecordFile(std::string _bytes = "") : bytes(std::move(_bytes)) {}
    ULong getSize() const override { return ULong(bytes.size()); }
    ULong seek(const Long _distance, const eSeekFrom) override { return ULong(position = size_t(_distance)); }
    ULong read(void* _buffer, const ULong _length) override
    {
        const size_t count = std::min<size_t>(_length, bytes.size() - position);
        std::memcpy(_buffer, bytes.data() + position, count);
        position += count;
        return ULong(count);
    }
    ULong write(const void* _data, const ULong _length) override
    {
        bytes.append(static_cast<const char*>(_data), _length);
        return _length;
    }
    void close() override {}

    std::string bytes;
    size_t position = 0;
};

class HudFixture : public EffectTest::EffectFixture {
protected:
    static constexpr const char* effectIds[] = {"ProgressBarBurbles",    "ProgressReached",
                                                "ProgressBarCrystalTip", "ProgressBarCrystal",
                                                "BarCrystalFlareEffect", "TimeBarFlare",
                                                "TimeBarCircleFlare"};

    HudFixture()
    {
        for (const char* id : effectIds)
            document += std::string("<") + id + " pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/>\n";
    }
    void putMoreData() override
    {
        EffectFixture::putMoreData();
        putData("game/game.xml", "<Game>\n" + layout + "</Game>\n");
        for (const char* name : {"fonts/body.fnt", "fonts/body.png", "fonts/title.fnt", "fonts/title.png"}) {
            std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/" + name, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            putData(name, bytes.str());
        }
    }
    void SetUp() override
    {
        EffectFixture::SetUp();
        textures = std::make_unique<FakeDeviceResources>();
        // Prototypes made ahead, so that a new live effect is always a copy.
        for (const char* id : effectIds)
            registry->prepareEffect<cPyroEffect>(id);
        cProgressBar::resetSharedTimers();
        cLevelLinks::isCrystalSlotTipPossible = nullptr;
        cLevelLinks::showCrystalSlotTip = nullptr;
        cLevelLinks::getLevelTimeBar = nullptr;
        screen = new cView(nullptr);
        screen->show();
        screen->enable();
    }
    void TearDown() override
    {
        cLevelLinks::isCrystalSlotTipPossible = nullptr;
        cLevelLinks::showCrystalSlotTip = nullptr;
        cLevelLinks::getLevelTimeBar = nullptr;
        discard(screen);
        cScavenger::freeAll();
        resources.reset();
        textures.reset();
        EffectFixture::TearDown();
    }

    // A new panel under the screen, loaded from the layout's element of that name.
    template <class T>
    T* build(const char* _element)
    {
        T* panel = new T(screen);
        iXML* node = nullptr;
        if (resources->getXML("Game/Game.xml")->get(_element, node))
            panel->loadXML(node);
        panel->show();
        panel->enable();
        return panel;
    }
    // The live effects whose file is the scripted one, i.e. every effect this fixture made.
    static size_t liveEffects() { return cPyroEffect::getLiveEffects().size(); }

    // The elements of the layout, set by the test's fixture before SetUp.
    std::string layout;
    cView* screen = nullptr;
    std::unique_ptr<FakeDeviceResources> textures;
};

} // namespace HudTest
