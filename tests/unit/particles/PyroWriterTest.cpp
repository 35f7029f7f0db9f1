// The particle file writer against the reader: libraries of every version go
// through both and come back byte for byte; every truncation and every count a
// file could lie with fails with the archive text and allocates nothing large.

#include "engine/particles/PyroArchiveException.h"
#include "engine/particles/PyroReader.h"
#include "tools/pyro/PyroWriter.h"
#include "unit/particles/PyroBytes.h"
#include "unit/support/FailureText.h"
#include "unit/support/ProcessorTime.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace PyroParticles;
using namespace PyroTest;
using PyroTools::PyroWriter;
using TestSupport::failureOf;

namespace {

// Short reads differ only in the numbers after this beginning.
const std::string kShortRead = "Archive serialization error: Cannot read ";

// Times and values are multiples of a half and a quarter, which a float holds exactly, also when
// halved for an older version. With 0 keys the curve is empty but still has its flag.
PyroCurve makeCurve(int seed, int keys)
{
    PyroCurve c;
    for (int k = 0; k < keys; ++k) {
        PyroKey key;
        key.time = float(k) / 2;
        key.value = float(seed) + float(k) * 0.25f;
        key.kind = ULong(k % 2);
        key.params = {float(seed), 1.5f, -2.0f, float(k)};
        c.keys.push_back(key);
    }
    c.flag = ULong(seed % 3);
    return c;
}

// The seed makes the curves of different emitters differ. The nesting counts the levels still to
// be added below this one, and 0 ends the recursion.
PyroEmitter makeEmitter(const std::string& name, int seed, int nesting)
{
    PyroEmitter e;
    // One to three keys. Index 12 gets 1 + 14 % 3 = 3, and the round trip test reads its second
    // key.
    for (int n = 0; n < PYRO_EMITTER_CURVES; ++n)
        e.curves[n] = makeCurve(seed + n, 1 + (n + 2) % 3);
    // Versions before V25 store one curve for both indexes. With equal curves the same values can
    // come back in every version.
    e.curves[13] = e.curves[12];
    e.beforeCurve17 = {1, 2};
    e.name = name;
    e.afterName = {3, 4, 5, 6};
    e.flagA = 1;
    e.valueA = 7;
    e.valueB = 8;
    e.flagC = 1;
    e.valueC = 9;
    e.bits = 3;
    e.tail = {10, 11};
    for (int l = 0; l < 2; ++l) {
        PyroLayer layer;
        // The first layer has an image. The second has the id 70 set but no flag, so its reference
        // must not survive the round trip.
        layer.hasImage = ULong(l == 0);
        layer.image.id = 70;
        layer.name = name + "/layer" + std::to_string(l);
        layer.additive = ULong(l);
        layer.afterAdditive = {12, 13};
        layer.bits = 0x17;
        layer.pointTable.points = {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}};
        layer.pointTable.value = 14;
        // From 0 to 3 keys, so empty curves are written as well.
        for (int n = 0; n < PYRO_LAYER_CURVES; ++n)
            layer.curves[n] = makeCurve(seed * 10 + n, n % 4);
        layer.afterCurve27 = 15;
        layer.afterSubEmitters = {16, 17, 18, 19};
        // The numbers 3 and 4 add up to the list's total of 7, which is not set here.
        layer.shapeList.entries = {{{50}, 3, 0.25f, 1}, {{51}, 4, 0.5f, 0}};
        layer.afterFlagD = 20;
        layer.tail = {21, 22};
        // Just the second layer nests, one emitter a level: "burst" with nesting 2 holds
        // "burst/sub", which holds "burst/sub/sub".
        if (nesting > 0 && l == 1)
            layer.subEmitters.push_back(makeEmitter(name + "/sub", seed + 1, nesting - 1));
        e.layers.push_back(layer);
    }
    return e;
}

// Every kind of record, with a long name and frames shaped like image files.
PyroLibrary richLibrary(ULong version)
{
    PyroLibrary lib;
    lib.version = version;
    PyroShapeLibrary& s = lib.shapeLibrary;
    // 300 characters do not fit the one-byte length, and the second file has no data at all.
    s.embeddedFiles = {{5, std::string(300, 'n'), "DATA"}, {6, "b", ""}};
    PyroMaterial m;
    m.values = {30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    m.hasMapA = 1;
    m.mapA.values = {1, 2, 3, 4, 5};
    m.mapA.embeddedFile.id = 6;
    // Any value but 0 means that the map follows, not just 1.
    m.hasMapB = 2;
    m.mapB.embeddedFile.id = 5;
    s.materials = {m};
    PyroShape shape;
    shape.id = 40;
    shape.name = "quad";
    shape.values[11] = 0x3F800000;
    shape.mesh.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    shape.mesh.triangles = {{0, 1, 2}};
    shape.mesh.texCoordSets = {{{{0, 0}, {1, 1}}, {{0, 1, 2}}}};
    shape.material.id = 30;
    s.shapes = {shape};
    // The first instance finds shape 40. The second names a shape 41 that does not exist, so its
    // reference stays unresolved.
    s.shapeInstances = {{50, {40}, {1, 2, 3}}, {51, {41}, {4, 5, 6}}};

    PyroImage image;
    image.name = "dot";
    image.id = 70;
    image.frames = {{"TGA frame one", {1, 2}}, {"TGA two", {3, 4}}};
    image.values = {5, 6};
    // The third flag is not stored before V25 and reads back as 0, so it is 0 here too.
    image.byteFlags = {1, 0, Byte(version >= V25)};
    lib.images.push_back(image);
    // External images came with V28; older versions get one image less.
    if (version >= V28) {
        PyroImage external;
        external.name = "outside";
        external.id = 71;
        external.flags = 1;
        external.externalName = "far/away.png";
        lib.images.push_back(external);
    }
    lib.emitters = {makeEmitter("burst", 1, 2), makeEmitter("trail", 50, 0)};
    lib.reserved = 99;
    lib.reservedBlock[11] = 98;
    return lib;
}

std::string loadFailure(const std::string& bytes)
{
    return failureOf([&] { PyroReader::load(bytes); });
}


} // namespace

TEST(PyroWriter, EveryVersionRoundTripsByteForByte)
{
    for (ULong v : {V24, V25, V26, V27, V28}) {
        SCOPED_TRACE(testing::Message() << std::hex << v);
        const std::string bytes = PyroWriter::save(richLibrary(v));
        EXPECT_EQ(bytes.substr(0, 4), "PYRO");
        const PyroLibrary read = PyroReader::load(bytes);
        // Equal bytes cover the fields that are written, but a mistake made alike in reader and
        // writer would cancel out. The single values below are checked for that reason.
        EXPECT_EQ(PyroWriter::save(read), bytes);

        EXPECT_EQ(read.version, v);
        EXPECT_EQ(read.shapeLibrary.embeddedFiles[0].name, std::string(300, 'n'));
        // Map B names file 5, the first in the list.
        EXPECT_EQ(read.shapeLibrary.materials[0].mapB.embeddedFile.index, 0);
        EXPECT_EQ(read.shapeLibrary.shapes[0].material.index, 0);
        // -1 is the index of a reference that found nothing.
        EXPECT_EQ(read.shapeLibrary.shapeInstances[1].shape.index, -1);
        EXPECT_EQ(read.images[0].frames[1].data, "TGA two");
        EXPECT_EQ(read.images.size(), v >= V28 ? 2u : 1u);
        const PyroEmitter& burst = read.emitters.at(0);
        EXPECT_EQ(burst.layers[0].image.index, 0);
        EXPECT_TRUE(burst.layers[1].image.empty()) << "no image flag, no reference";
        EXPECT_EQ(burst.layers[1].subEmitters.at(0).layers[1].subEmitters.at(0).name, "burst/sub/sub");
        EXPECT_EQ(burst.layers[0].shapeList.total, 7u);
        EXPECT_EQ(burst.layers[0].shapeList.entries[1].shapeInstance.index, 1);
        // The values the writer was given come back, also where an older
        // version stores curve 13 at half scale.
        const PyroLibrary original = richLibrary(v);
        // The second key is 13 + 0.25 = 13.25. Before V25 it is stored as 6.625 and doubled again
        // on reading, without loss.
        EXPECT_EQ(burst.curves[12].keys[1].value, original.emitters[0].curves[12].keys[1].value);
        EXPECT_EQ(burst.curves[13].keys.size(), original.emitters[0].curves[v >= V25 ? 13 : 12].keys.size());
        // Index 18 has 18 % 4 = 2 keys. Before V26 it is filled from index 12, which has 12 % 4 =
        // 0, so the filled curve must come back empty.
        EXPECT_EQ(burst.layers[1].curves[18].keys.size(),
                  original.emitters[0].layers[1].curves[v >= V26 ? 18 : 12].keys.size());
        EXPECT_EQ(read.emitters[1].name, "trail");
        EXPECT_EQ(read.reservedBlock[11], 98u);
    }
}

TEST(PyroWriter, StringLengthFormsOnBothSides)
{
    // The writer takes the shortest form that can hold the length. 0xFFFE and 0xFFFF in the 2-byte
    // form announce a longer one, so 0xFFFD is the last length it can carry, and 0xFFFE already
    // needs 4 bytes.
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, Bytes().u8(0).s},
        {254, Bytes().u8(254).s},
        {255, Bytes().u8(255).u16(255).s},
        {300, Bytes().u8(255).u16(300).s},
        {0xFFFD, Bytes().u8(255).u16(0xFFFD).s},
        {0xFFFE, Bytes().u8(255).u16(0xFFFF).u32(0xFFFE).s},
        {70000, Bytes().u8(255).u16(0xFFFF).u32(70000).s},
    };
    for (const Case& c : cases) {
        // The version is left at its default, which the writer has to accept.
        PyroLibrary lib;
        lib.shapeLibrary.embeddedFiles = {{1, std::string(c.length, 'x'), "z"}};
        const std::string bytes = PyroWriter::save(lib);
        const size_t at = 8 + 4 + 4; // header, file count, file id
        EXPECT_EQ(bytes.substr(at, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(PyroReader::load(bytes).shapeLibrary.embeddedFiles[0].name.size(), c.length);
    }
}

TEST(PyroWriter, OutOfRangeVersionsAreNotWritten)
{
    PyroLibrary lib;
    // Below the supported range, the writer refuses with the same text the reader gives for such a
    // file.
    lib.version = 0x23000;
    EXPECT_EQ(failureOf([&] { PyroWriter::save(lib); }),
              "File was saved using old Pyro editor. Please, update this .pyro file.");
}

TEST(PyroReaderRobustness, EveryTruncationFailsWithTheArchiveText)
{
    // The oldest and the newest named version.
    for (ULong v : {V24, V28}) {
        const std::string bytes = PyroWriter::save(richLibrary(v));
        // Starts with the empty file and stops one byte before the whole.
        for (size_t size = 0; size < bytes.size(); ++size) {
            try {
                PyroReader::load(bytes.substr(0, size));
                ADD_FAILURE() << "no failure at " << size;
            } catch (const CPyroArchiveException& e) {
                // rfind from position 0 finds the text only at the very start. The assertion ends
                // the test at the first wrong text instead of reporting thousands, and an
                // exception of another type would fail the test too.
                ASSERT_EQ(std::string(e.GetMessage()).rfind(kShortRead, 0), 0u) << size << ": " << e.GetMessage();
            }
        }
        // The whole file loads, so the failures above come from the cut alone.
        EXPECT_NO_THROW(PyroReader::load(bytes));
    }
}

TEST(PyroReaderRobustness, HugeCountsAndLengthsFailWithoutAllocating)
{
    const ULong huge = 0xFFFFFFFF;
    // Makes a fresh header for each case, as the calls chained to it append to the same bytes.
    auto file = [](ULong v) { return header(v); };
    // A prefix that places the huge value where a count or length is read,
    // followed by a few bytes that cannot hold what it announces.
    struct Case {
        const char* what;
        Bytes bytes;
        // The text shows where reading stopped. A huge count is noticed at the first record that
        // is not there: after "embedded files" one id is read and the next name has no length
        // byte. A huge length is asked for in one read, so its number appears in the text.
        // Reserving room for the announced count first could end in an allocation failure with
        // another text.
        std::string failure;
    } cases[] = {
        {"embedded files", file(V28).u32(huge).u32(1), "Cannot read 1 bytes, 0 readed"},
        {"embedded data", file(V28).u32(1).u32(5).str("a").u32(huge).raw("abc"), "Cannot read 4294967295 bytes, 3 readed"},
        {"string u32", file(V28).u32(1).u32(5).u8(255).u16(0xFFFF).u32(huge), "Cannot read 4294967295 bytes, 0 readed"},
        {"string u16", file(V28).u32(1).u32(5).u8(255).u16(0xFFFD).raw("ab"), "Cannot read 65533 bytes, 2 readed"},
        {"materials", file(V28).u32(0).u32(0x7FFFFFFF).u32(1), "Cannot read 4 bytes, 0 readed"},
        {"shapes", file(V28).u32(0).u32(0).u32(huge), "Cannot read 4 bytes, 0 readed"},
        {"mesh points", file(V28).u32(0).u32(0).u32(1).u32(1).u32(40).str("s").zeros(12).u32(huge).u32(7),
         "Cannot read 4 bytes, 0 readed"},
        {"shape instances", file(V28).u32(0).u32(0).u32(0).u32(huge), "Cannot read 4 bytes, 0 readed"},
        {"images", emptyShapeLibrary(file(V28)).u32(huge), "Cannot read 1 bytes, 0 readed"},
        {"frames before 0x28000", emptyShapeLibrary(file(V24)).u32(1).u32(huge).str("i").u32(7),
         "Cannot read 4 bytes, 0 readed"},
        {"frames", emptyShapeLibrary(file(V28)).u32(1).str("i").u32(7).u32(0).u32(huge).u32(2).raw("ab"),
         "Cannot read 4 bytes, 0 readed"},
        {"emitters", emptyShapeLibrary(file(V28)).u32(0).u32(huge), "Cannot read 4 bytes, 0 readed"},
        {"keys", emptyShapeLibrary(file(V28)).u32(0).u32(1).u32(huge).f32(1), "Cannot read 4 bytes, 0 readed"},
        {"layers", emitterHead(emptyShapeLibrary(file(V28)).u32(0).u32(1), V28, 1).u32(huge),
         "Cannot read 4 bytes, 0 readed"},
        {"sub-emitters",
         layerHead(emitterHead(emptyShapeLibrary(file(V28)).u32(0).u32(1), V28, 1).u32(1), V28, 1, -1, "").u32(huge),
         "Cannot read 4 bytes, 0 readed"},
        {"layer points",
         emitterHead(emptyShapeLibrary(file(V28)).u32(0).u32(1), V28, 1).u32(1).u32(0).str("").zeros(6).u32(huge),
         "Cannot read 4 bytes, 0 readed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFailure(c.bytes.s), "Archive serialization error: " + c.failure) << c.what;
}

TEST(PyroReaderRobustness, AStreamIsReadWhateverItsPieces)
{
    const std::string bytes = PyroWriter::save(richLibrary(V28));
    // Pieces of 1 and 7 bytes split the 4-byte numbers, so the reader has to go on asking until a
    // value is complete.
    for (Engine::Long chunk : {1, 7, 1 << 20}) {
        ChunkStream stream(bytes, chunk);
        EXPECT_EQ(PyroWriter::save(PyroReader::load(stream)), bytes) << chunk;
    }
    // Ten bytes are the header and half of the first count. The end of the stream must give the
    // short read, not another round of asking.
    ChunkStream cut(bytes.substr(0, 10), 4);
    EXPECT_EQ(failureOf([&] { PyroReader::load(cut); }).rfind(kShortRead, 0), 0u);
}

TEST(PyroReaderRobustness, AFileFullOfReferencesReadsInTimeLinearInItsSize)
{
    // Every entry looks for an instance that is not there: a search through the
    // list for each would make eight times the references cost 64 times as much.
    const auto file = [](ULong n) {
        // Instances get the ids 1 to n, since 0 names nothing. The entries ask for n + 1, which a
        // search through the list would learn only at its end.
        PyroLibrary lib;
        for (ULong i = 0; i < n; ++i)
            lib.shapeLibrary.shapeInstances.push_back({i + 1, {0}, {}});
        lib.emitters.resize(1);
        lib.emitters[0].layers.resize(1);
        lib.emitters[0].layers[0].shapeList.entries.assign(n, {{n + 1}, 1, 0, 0});
        // One entry asks for the last instance, so a reader that finds nothing at all would not
        // pass.
        lib.emitters[0].layers[0].shapeList.entries[7].shapeInstance.id = n;
        return PyroWriter::save(lib);
    };
    const ULong n = 200000;
    const std::string small = file(n / 8);
    const std::string large = file(n);
    // Processor time is measured, as other work on the machine would disturb the time on the
    // clock.
    const double smallCost = TestSupport::processorSeconds([&] { PyroReader::load(small); });
    const double largeCost = TestSupport::processorSeconds([&] { PyroReader::load(large); });
    // Eight times the size costs about 8 times as much when linear and 64 times when quadratic; 24
    // lies between the two. The added 0.05 s absorbs noise when the small file takes hardly any
    // time.
    EXPECT_LT(largeCost, 24 * smallCost + 0.05) << smallCost << " s against " << largeCost << " s";

    const PyroLibrary read = PyroReader::load(large);
    const PyroShapeList& list = read.emitters[0].layers[0].shapeList;
    EXPECT_TRUE(list.entries[0].shapeInstance.empty());
    // Ids start at 1 and positions at 0, so id n is found at n - 1.
    EXPECT_EQ(list.entries[7].shapeInstance.index, Int(n - 1));
    // Each of the n entries adds 1, whether its instance was found or not.
    EXPECT_EQ(list.total, n);
}
