#pragma once
// Fonts and texts over a real file manager, resource manager and a renderer on
// the recording device: ".fnt" files made in memory, a 256 × 64 font texture,
// and the constants and string table that text lines read.

#include "unit/Ui/FakeXML.h"
#include "unit/Ui/UiTestSupport.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/MeshFiles.h"
#include "unit/support/TextureScratch.h"

#include "engine/Ui/cFont.h"
#include "engine/Ui/cTextLine.h"
#include "engine/config/cConstants.h"
#include "engine/config/cStringManager.h"

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace TextTest {

using namespace Engine;

using RANGES = std::vector<std::array<UInt16, 3>>;
using COORDS = std::vector<cFont::COORD>;

// The bytes of a file of the shipped data.
inline std::string shipped(const std::string& _relative)
{
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/" + _relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A font file; the counts may be given apart from the tables to make broken files.
inline std::string fntFile(const RANGES& _ranges, const COORDS& _coords, ULong _rangeCount, ULong _coordCount,
                           const char* _magic = "tnof")
{
    TestSupport::ResourceBytes out;
    out.raw(std::string(_magic, 4)).word(_rangeCount);
    for (const auto& range : _ranges)
        for (UInt16 v : range)
            out.index(v);
    out.word(_coordCount);
    for (const cFont::COORD& c : _coords)
        for (Float f : {c.left, c.top, c.right, c.bottom, c.advance})
            out.real(f);
    return out.bytes;
}

inline std::string fntFile(const RANGES& _ranges, const COORDS& _coords)
{
    return fntFile(_ranges, _coords, ULong(_ranges.size()), ULong(_coords.size()));
}

// A glyph w × h pixels of the 256 × 64 texture with the given advance in pixels,
// its cell starting at the left border.
inline cFont::COORD glyph(Float _w, Float _h, Float _advance)
{
    return {0.0f, 1.0f, _w / 256.0f, 1.0f - _h / 64.0f, _advance / 256.0f};
}

// A to Z and a to z, every glyph 10 × 32 pixels advancing 10.
inline std::string uniformFont()
{
    return fntFile({{0x41, 0x5A, 0}, {0x61, 0x7A, 26}}, COORDS(52, glyph(10, 32, 10)));
}

class TextFixture : public TestSupport::TextureScratch {
protected:
    void SetUp() override
    {
        TextureScratch::SetUp();
        putData("fonts/t.png", TestSupport::pngFile(TestSupport::solid(256, 64, 0xFFFFFFFF)));
        putData("fonts/uniform.fnt", uniformFont());
    }

    void TearDown() override
    {
        root.reset();
        UiTest::runFrame(timer, 0.0f);
        strings.reset();
        constants.reset();
        TextureScratch::TearDown();
    }

    // Starts the managers, with extra attributes of the constants' "game" section
    // and a string table of (text, translation) pairs.
    void begin(const std::string& _game = "", const std::vector<std::pair<std::string, std::string>>& _table = {})
    {
        putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\" " + _game));
        std::string table = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>\n";
        for (const auto& entry : _table)
            table += "<s><text>" + entry.first + "</text><translation>" + entry.second + "</translation></s>\n";
        putData("sys/strings.xml", table + "</Strings>\n");
        startAll();
        constants = std::make_unique<cConstants>("sys/constants.xml");
        strings = std::make_unique<cStringManager>();
        root->show();
        root->enable();
    }

    // A text line under the root, loaded from the attributes; the font texture
    // and the uniform font unless the attributes name others.
    cTextLine* line(ATTRIBUTE_MAP _attributes)
    {
        _attributes.emplace(L"Texture", L"fonts/t.png");
        _attributes.emplace(L"Font", L"fonts/uniform.fnt");
        cTextLine* made = new cTextLine(root.get());
        UiTest::FakeXML xml(std::move(_attributes));
        made->loadXML(&xml);
        return made;
    }

    UiTest::StepTimer timer;
    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cView> root = std::make_unique<cView>(nullptr);
};

} // namespace TextTest
