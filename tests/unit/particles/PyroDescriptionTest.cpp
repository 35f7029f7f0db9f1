// The description the default data's particle files are made from: what each
// line puts into the library, the frames it draws, and the mistakes it names.

#include "engine/graphics/decoders/CommonImageDecoder.h"
#include "engine/particles/PyroCurves.h"
#include "engine/particles/PyroReader.h"
#include "tools/pyro/PyroDescription.h"
#include "tools/pyro/PyroFrameArt.h"
#include "tools/pyro/PyroWriter.h"
#include "unit/support/FailureText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace PyroParticles;
using PyroTools::PyroDescription;
using TestSupport::failureOf;

namespace {

// Passes the parsed description through the writer and back through the reader, so the assertions
// on the result cover the file format as well as the parser. The empty default folder lets a file:
// frame name a file in the working directory.
PyroLibrary throughFile(const std::string& description, const std::string& folder = "")
{
    return PyroReader::load(PyroTools::PyroWriter::save(PyroDescription::parse(description, folder)));
}

// A failed decode is recorded without ending the test, because gtest's ASSERT macros cannot be
// used in a function that returns a value.
Engine::sDecodedImage decoded(const std::string& file)
{
    Engine::sDecodedImage image;
    EXPECT_TRUE(Engine::decodeCommonImage(reinterpret_cast<const Byte*>(file.data()), ULong(file.size()), image));
    return image;
}

// Blue, green, red, alpha of (x, y).
std::vector<int> texel(const Engine::sDecodedImage& image, unsigned x, unsigned y)
{
    // Rows follow one another without padding, four bytes to a pixel: in a 16-pixel-wide image (8,
    // 2) starts at byte (2 * 16 + 8) * 4 = 160.
    const Byte* p = &image.pixels[(size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

} // namespace

TEST(PyroDescription, LinesBuildTheLibrary)
{
    {
        // The enclosing block closes the stream, so the bytes are on disk before the description
        // that names the file is parsed. The hex escape stops at J, which is not a hex digit.
        std::ofstream frame("outside.jng", std::ios::binary);
        frame << "\x8bJNG embedded as it is";
    }
    const PyroLibrary lib = throughFile(R"(# two images and one effect
version 0x26000
image 3 sparks dot:8:ff804020 file:outside.jng
image 0x10 plain square:2:ffffffff
emitter sparkle
rate 0:1 2:0.5
layer core image=3 additive
particles 40
life 0.5:1.5 1:2.5:step
curve 20 7
layer halo
alpha 1 1:0
)");
    EXPECT_EQ(lib.version, 0x26000u);
    ASSERT_EQ(lib.images.size(), 2u);
    // Images keep the order of their lines, and an id may be written in decimal or hex: 0x10 comes
    // back as 16.
    EXPECT_EQ(lib.images[0].id, 3u);
    EXPECT_EQ(lib.images[1].id, 16u);
    EXPECT_EQ(lib.images[0].name, "sparks");
    ASSERT_EQ(lib.images[0].frames.size(), 2u);
    // A file: frame is embedded byte for byte and never decoded on the way, since these bytes are
    // no real image.
    EXPECT_EQ(lib.images[0].frames[1].data, "\x8bJNG embedded as it is");

    ASSERT_EQ(lib.emitters.size(), 1u);
    const PyroEmitter& e = lib.emitters[0];
    EXPECT_EQ(e.name, "sparkle");
    const PyroCurve& rate = e.curves[PYRO_EMITTER_RATE];
    ASSERT_EQ(rate.keys.size(), 2u);
    EXPECT_EQ(rate.keys[1].time, 2.0f);
    EXPECT_EQ(rate.keys[1].value, 0.5f);
    ASSERT_EQ(e.layers.size(), 2u);

    const PyroLayer& core = e.layers[0];
    EXPECT_EQ(core.name, "core");
    EXPECT_EQ(core.additive, 1u);
    // The description names an image by its id, but the layer holds a position in the image list:
    // id 3 is the first image, hence index 0.
    EXPECT_EQ(core.image.index, 0);
    // A bare value with no time makes a curve of one key.
    EXPECT_TRUE(core.curves[PYRO_LAYER_PARTICLES_PER_SECOND].isConstant());
    EXPECT_EQ(core.curves[PYRO_LAYER_PARTICLES_PER_SECOND].keys[0].value, 40.0f);
    const PyroCurve& life = core.curves[PYRO_LAYER_LIFE];
    ASSERT_EQ(life.keys.size(), 2u);
    EXPECT_EQ(life.keys[0].kind, ULong(PYRO_KEY_LINEAR));
    EXPECT_EQ(life.keys[1].kind, ULong(PYRO_KEY_STEP));
    EXPECT_EQ(life.keys[1].value, 2.5f);
    // The curve line counts from one, so curve 20 is element 19 here. at() throws if the curve
    // came back empty.
    EXPECT_EQ(core.curves[19].keys.at(0).value, 7.0f);

    const PyroLayer& halo = e.layers[1];
    EXPECT_EQ(halo.additive, 0u);
    EXPECT_EQ(halo.hasImage, 0u);
    EXPECT_EQ(halo.curves[PYRO_LAYER_ALPHA].keys.size(), 2u);
}

TEST(PyroDescription, DrawnFramesAreTgaFilesOfTheGivenColour)
{
    const PyroLibrary lib = throughFile("image 1 i dot:16:ff8040c0 ring:16:ffffffff square:3:10203040\n");
    const std::vector<PyroFrame>& frames = lib.images.at(0).frames;
    ASSERT_EQ(frames.size(), 3u);

    const Engine::sDecodedImage dot = decoded(frames[0].data);
    ASSERT_EQ(dot.width, 16u);
    ASSERT_EQ(dot.height, 16u);
    const std::vector<int> centre = texel(dot, 8, 8);
    // The description gives red, green, blue, alpha, while the decoded pixel starts with blue, so
    // ff8040 reads back as 40, 80, ff. Alpha is left out because the blob's shape changes it.
    EXPECT_EQ(std::vector<int>(centre.begin(), centre.begin() + 3), (std::vector<int>{0x40, 0x80, 0xFF}));
    EXPECT_GT(centre[3], 0x90);
    EXPECT_EQ(texel(dot, 0, 0)[3], 0) << "a corner lies outside the blob";
    // With an even width of 16 the centre falls between pixels 7 and 8, so both lie equally far
    // from it and must match.
    EXPECT_EQ(texel(dot, 7, 7), texel(dot, 8, 8)) << "the blob is centred";

    const Engine::sDecodedImage ring = decoded(frames[1].data);
    // Pixel (8, 2) lies about 5.5 pixels above the centre, close to the ring's line.
    EXPECT_LT(texel(ring, 8, 8)[3], texel(ring, 8, 2)[3]) << "a ring is brighter at its line than at its centre";
    // A square keeps the given alpha out to its edge: 10203040 reads back as 30, 20, 10, 40 in the
    // last pixel of the first row.
    EXPECT_EQ(texel(decoded(frames[2].data), 2, 0), (std::vector<int>{0x30, 0x20, 0x10, 0x40}));
}

TEST(PyroDescription, MistakesNameTheirLine)
{
    // Which words are accepted depends on the block that is open: life fails directly under an
    // emitter, and rate fails inside a layer. Blank lines count towards the line number, and the
    // unresolved image is reported by layer name instead of by line.
    struct Case {
        const char* text;
        const char* failure;
    } cases[] = {
        {"particles 1\n", "line 1: an emitter line must come first"},
        {"emitter e\nlife 1\n", "line 2: unknown line \"life\" in an emitter"},
        {"emitter e\nlayer l\nrate 1\n", "line 3: unknown line \"rate\" in a layer"},
        {"emitter e\nlayer l\nsize 1:x\n", "line 3: \"x\" is not a number"},
        {"emitter e\nlayer l\nsize 1:2:3\n", "line 3: a key is <time>:<value>[:step] or <value>"},
        {"emitter e\nlayer l\ncurve 43 1\n", "line 3: no curve 43 here"},
        {"emitter e\ncurve 21 1\n", "line 2: no curve 21 here"},
        {"emitter e\nlayer l\nalpha\n", "line 3: \"alpha\" needs more values"},
        {"\n\nversion 0x23000\n", "line 3: the version must be 0x24000 to 0x28000"},
        {"image 1 i blob:8:ffffffff\n", "line 1: unknown frame shape \"blob\""},
        {"image 1 i dot:0:ffffffff\n", "line 1: frame size must be 1 to 256"},
        {"image 1 i dot:8:fff\n", "line 1: a frame is <shape>:<size>:<RRGGBBAA> or file:<path>"},
        {"image -1 i dot:8:ffffffff\n", "line 1: \"-1\" is not a whole number"},
        {"image 1 i file:no-such-frame.tga\n", "line 1: cannot read no-such-frame.tga"},
        {"emitter e\nlayer l image=4 shiny\n", "line 2: unknown layer option \"shiny\""},
        {"image 1 i dot:4:ffffffff\nemitter e\nlayer l image=4\n",
         "layer l names image 4, which no image line gives"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureOf([&] { PyroDescription::parse(c.text, ""); }), c.failure) << c.text;
}

TEST(PyroDescription, TheProgramWritesTheFileOrNamesTheMistake)
{
    {
        // Each temporary stream closes at the end of its statement, so both files are complete
        // before the program reads them.
        std::ofstream("glow.txt") << "image 1 glow dot:8:ffffffff\nemitter glow\nlayer l image=1 additive\nlife 1\n";
        std::ofstream("broken.txt") << "emitter e\nlayer l\nlife one\n";
    }
    const std::string program = PYROGEN_PROGRAM;
    ASSERT_EQ(std::system((program + " glow.txt glow.pyro").c_str()), 0);
    std::ifstream in("glow.pyro", std::ios::binary);
    // Stream buffer iterators copy every byte, whitespace included, which binary data needs.
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const PyroLibrary lib = PyroReader::load(bytes);
    EXPECT_EQ(lib.emitters.at(0).name, "glow");
    EXPECT_EQ(lib.emitters[0].layers.at(0).image.index, 0);

    // The shell sends the error output to a file so that the message can be compared as well as
    // the exit status.
    EXPECT_NE(std::system((program + " broken.txt broken.pyro 2>broken.err").c_str()), 0);
    std::ifstream err("broken.err");
    std::string message;
    std::getline(err, message);
    EXPECT_EQ(message, "pyrogen: broken.txt: line 3: \"one\" is not a number");
    EXPECT_NE(std::system((program + " 2>/dev/null").c_str()), 0);
}
