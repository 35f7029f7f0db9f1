// The particle file reader against files assembled field by field: header
// checks, string lengths, the curves and defaults of each version, the shape
// library and its references, images, nesting and short reads.

#include "engine/particles/PyroArchiveException.h"
#include "engine/particles/PyroReader.h"
#include "unit/particles/PyroBytes.h"
#include "unit/support/FailureText.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace PyroParticles;
using namespace PyroTest;
using TestSupport::failureOf;

namespace {

PyroLibrary load(const Bytes& b)
{
    return PyroReader::load(b.s);
}

// The loaded library is dropped and the text of the failure comes back. A load that succeeds gives
// "<no failure>", which the tables below expect for accepted files.
std::string loadFailure(const Bytes& b)
{
    return failureOf([&] { load(b); });
}

// One emitter "spark" with one layer "glow" and nothing else.
Bytes oneEmitterFile(ULong v, long long imageId = -1)
{
    Bytes b = header(v);
    // After the empty shape library come the image count, 0, and the emitter count, 1. The number
    // behind each head counts its children: one layer for the emitter, no sub-emitters for the
    // layer.
    emptyShapeLibrary(b).u32(0).u32(1);
    // The 1 here and the 2 in the layer's head mark the curves, so a test can tell whose curve it
    // got: curveValue(1, n) from the emitter, curveValue(2, n) from the layer.
    emitterHead(b, v, 1).u32(1);
    layerHead(b, v, 2, imageId, "glow").u32(0);
    layerTail(b, 2);
    emitterTail(b, v, "spark");
    return fileTail(b);
}

// An empty curve gives -1 instead of a read past the end of its keys.
float firstValue(const PyroCurve& c)
{
    return c.keys.empty() ? -1.0f : c.keys[0].value;
}

} // namespace

TEST(PyroReader, HeaderMagicAndVersionRange)
{
    const std::string old = "File was saved using old Pyro editor. Please, update this .pyro file.";
    const std::string newer = "File was saved using new Pyro editor. Please, make sure your are using SDK from the "
                              "same distribution.";
    struct Case {
        const char* magic;
        ULong version;
        std::string failure;
    } cases[] = {
        {"PYRO", 0x24000, "<no failure>"}, {"PYRO", 0x28000, "<no failure>"}, {"PYRO", 0x26ABC, "<no failure>"},
        {"PYRO", 0x23FFF, old},            {"PYRO", 0, old},                  {"PYRO", 0x28001, newer},
        {"PYRO", 0xFFFFFFFF, newer},       {"PYRX", 0x28000, "Invalid .pyro file ID"},
        {"pyro", 0x28000, "Invalid .pyro file ID"},
    };
    for (const Case& c : cases) {
        // The body is laid out for the version under test. A version outside the range has no
        // layout of its own, so it gets a V28 body and differs from a good file in its header
        // alone.
        Bytes b = oneEmitterFile(c.version < V24 || c.version > V28 ? V28 : c.version);
        // The header is 8 bytes: 4 of magic, then the version as a 4-byte number.
        b.s.replace(0, 8, Bytes().raw(c.magic).u32(c.version).s);
        EXPECT_EQ(loadFailure(b), c.failure) << c.magic << " " << std::hex << c.version;
    }
    // The header alone is checked before anything else is read.
    EXPECT_EQ(loadFailure(Bytes().raw("PYRO").u32(0x23FFF)), old);
    // The version is kept as stored, not rounded to one of the named ones.
    EXPECT_EQ(PyroReader::load(oneEmitterFile(0x26ABC).s).version, 0x26ABCu);
}

TEST(PyroReader, StringLengthForms)
{
    // One byte holds a length up to 254; 255 says that 2 bytes follow, and 0xFFFE or 0xFFFF in
    // those says that 4 more follow. A long form may carry a short length: 255, 0xFFFF and then 3
    // still means three characters.
    struct Case {
        const char* what;
        std::string prefix;
        size_t length;
    } cases[] = {
        {"empty", Bytes().u8(0).s, 0},
        {"short", Bytes().u8(254).s, 254},
        {"u16 after 255", Bytes().u8(255).u16(300).s, 300},
        {"u16 255", Bytes().u8(255).u16(255).s, 255},
        {"u16 0xFFFD", Bytes().u8(255).u16(0xFFFD).s, 0xFFFD},
        {"u32 after 0xFFFE", Bytes().u8(255).u16(0xFFFE).u32(70000).s, 70000},
        {"u32 after 0xFFFF", Bytes().u8(255).u16(0xFFFF).u32(3).s, 3},
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        // A last letter unlike the rest shows that the end of the text was found, which a run of
        // equal letters would not.
        if (!text.empty())
            text.back() = 'y';
        // The first string of a file is the name of its first embedded file.
        Bytes b = header(V28);
        // One embedded file with id 9, its name and 3 bytes of data, then zero materials, shapes,
        // shape instances, images and emitters.
        b.u32(1).u32(9).raw(c.prefix).raw(text).u32(3).raw("abc").zeros(3).u32(0).u32(0);
        fileTail(b);
        const PyroLibrary lib = load(b);
        ASSERT_EQ(lib.shapeLibrary.embeddedFiles.size(), 1u) << c.what;
        EXPECT_EQ(lib.shapeLibrary.embeddedFiles[0].name, text) << c.what;
        // The data stands right behind the name, so it comes out as "abc" only if the prefix and
        // the text were consumed to the exact byte.
        EXPECT_EQ(lib.shapeLibrary.embeddedFiles[0].data, "abc") << c.what;
    }
}

TEST(PyroReader, CurvesAndDefaultsOfEachVersion)
{
    // The last two versions are not named ones: the layout goes by ranges of versions, not by
    // equality with a constant.
    for (ULong v : {V24, V25, V26, V27, V28, ULong(0x24800), ULong(0x26FFF)}) {
        SCOPED_TRACE(testing::Message() << std::hex << v);
        const PyroLibrary lib = load(oneEmitterFile(v));
        ASSERT_EQ(lib.emitters.size(), 1u);
        const PyroEmitter& e = lib.emitters[0];
        for (int n = 1; n <= PYRO_EMITTER_CURVES; ++n) {
            // Curves are numbered from 1 here and stored from index 0. Those up to 17 carry the
            // emitter's own mark 1, the later ones 7.
            float expected = curveValue(n <= 17 ? 1 : 7, n);
            ULong flag = ULong(n);
            // Before V25 the file holds one curve for both 13 and 14, at half scale. The reader
            // doubles its values and uses it twice, so curve 14 is expected with the value 2 *
            // curveValue(1, 13) and with flag 13.
            if (v < V25 && (n == 13 || n == 14)) {
                expected = 2 * curveValue(1, 13);
                flag = 13;
            }
            EXPECT_EQ(firstValue(e.curves[n - 1]), expected) << "emitter curve " << n;
            EXPECT_EQ(e.curves[n - 1].flag, flag) << "emitter curve " << n;
            // Only the values are doubled. The times stay as stored, so the copy in curve 14 still
            // has curve 13's time.
            EXPECT_EQ(e.curves[n - 1].keys[0].time, float(n == 14 && v < V25 ? 13 : n));
        }
        EXPECT_EQ(e.name, "spark");
        EXPECT_EQ(e.beforeCurve17, (std::array<ULong, 2>{0x1501, 0x1502}));
        EXPECT_EQ(e.afterName, (std::array<ULong, 4>{1, 2, 3, 4}));
        EXPECT_EQ(e.valueA, 0x1001u);
        // Absent from files before V25, where it reads as 0.
        EXPECT_EQ(e.valueB, v >= V25 ? 0x1002u : 0u);
        EXPECT_EQ(e.valueC, 0x1003u);
        EXPECT_EQ(e.bits, 2u);
        EXPECT_EQ(e.tail, (std::array<ULong, 2>{0x1004, 0x1005}));

        ASSERT_EQ(e.layers.size(), 1u);
        const PyroLayer& l = e.layers[0];
        for (int n = 1; n <= PYRO_LAYER_CURVES; ++n) {
            int source = n;
            // Before V26 the layer curves 17, 18 and 19 are not in the file and are filled from
            // curves 2, 9 and 13, flags included. In a V25 file curve 18 thus has the value
            // curveValue(2, 9) and flag 9.
            if (v < V26 && n >= 17 && n <= 19)
                source = n == 17 ? 2 : n == 18 ? 9 : 13;
            // Before V27 curve 27 is missing as well, but it has no source curve: it becomes a
            // single key of zeros with flag 0, not an empty curve.
            if (v < V27 && n == 27) {
                ASSERT_EQ(l.curves[26].keys.size(), 1u);
                const PyroKey& k = l.curves[26].keys[0];
                EXPECT_TRUE(k.time == 0 && k.value == 0 && k.kind == 0 &&
                            std::all_of(k.params.begin(), k.params.end(), [](Float p) { return p == 0; }));
                EXPECT_EQ(l.curves[26].flag, 0u);
                continue;
            }
            EXPECT_EQ(firstValue(l.curves[n - 1]), curveValue(2, source)) << "layer curve " << n;
            EXPECT_EQ(l.curves[n - 1].flag, ULong(source)) << "layer curve " << n;
        }
        // The fields around the curves are compared too, because a curve read where the version
        // has none would shift what follows it.
        EXPECT_EQ(l.name, "glow");
        EXPECT_EQ(l.additive, 1u);
        EXPECT_EQ(l.afterAdditive, (std::array<ULong, 2>{0x2001, 0x2002}));
        EXPECT_EQ(l.bits, 0x37u);
        EXPECT_EQ(l.pointTable.points.size(), 1u);
        EXPECT_EQ(l.pointTable.value, 0x2003u);
        EXPECT_EQ(l.afterCurve27, 0x2004u);
        EXPECT_EQ(l.afterFlagD, 0x2005u);
        EXPECT_EQ(l.tail, (std::array<ULong, 2>{0x2006, 0x2007}));
    }
}

TEST(PyroReader, ShapeLibraryReferencesResolveToTheFirstMatchingId)
{
    Bytes b = header(V28);
    // Embedded files 5 and 6.
    b.u32(2).u32(5).str("a.tga").u32(2).raw("AA").u32(6).str("b.tga").u32(1).raw("B");
    // Materials: 30 with map A on file 6; 31 with both maps, B on a missing file;
    // 0, which a shape's material id 0 must not find.
    b.u32(3);
    // A material is 14 words, the first its id, then a flag for map A and, if set, 5 words and the
    // id of an embedded file; map B follows in the same form.
    b.u32(30).zeros(13).u32(1).zeros(5).u32(6).u32(0);
    b.u32(31).zeros(13).u32(1).zeros(5).u32(5).u32(1).zeros(5).u32(99);
    b.u32(0).zeros(13).u32(0).u32(0);
    // Shapes 40 (material 31), 41 (material 0: none), 42 (missing material), 40 again.
    auto shape = [&](ULong id, ULong material, ULong points) {
        // The leading 1 is the shape type. The id, the name, 12 words and the point count follow,
        // then three numbers for each point.
        b.u32(1).u32(id).str("s").zeros(12).u32(points);
        for (ULong i = 0; i < points; ++i)
            b.u32(i).u32(i).u32(i);
        b.u32(1).u32(0).u32(1).u32(2); // one triangle
        // Read in order: one set, one coordinate pair (0, 0), one triangle 0 1 2.
        b.u32(1).u32(1).u32(0).u32(0).u32(1).u32(0).u32(1).u32(2); // one texture-coordinate set
        b.u32(material);
    };
    b.u32(4);
    shape(40, 31, 3);
    shape(41, 0, 0);
    shape(42, 77, 1);
    // The second shape 40 has another material, so taking it by mistake would show.
    shape(40, 30, 0);
    // Instances 50 (shape 40), 51 (missing shape 43), 50 again (shape 42).
    b.u32(3).u32(50).u32(40).zeros(3).u32(51).u32(43).zeros(3).u32(50).u32(42).zeros(3);
    b.u32(0).u32(1);
    emitterHead(b, V28, 1).u32(1);
    layerHead(b, V28, 2, -1, "l").u32(0);
    // Each pair is an instance id and a number that goes into the list's total.
    layerTail(b, 2, {{50, 3}, {51, 4}, {52, 5}});
    emitterTail(b, V28, "e");
    fileTail(b);

    const PyroLibrary lib = load(b);
    const PyroShapeLibrary& s = lib.shapeLibrary;
    ASSERT_EQ(s.materials.size(), 3u);
    // A resolved reference holds a position in the list, not the id: file 6 is the second one,
    // index 1.
    EXPECT_EQ(s.materials[0].mapA.embeddedFile.index, 1);
    EXPECT_EQ(s.materials[0].hasMapB, 0u);
    EXPECT_EQ(s.materials[1].mapA.embeddedFile.index, 0);
    EXPECT_EQ(s.materials[1].hasMapB, 1u);
    // A reference that finds nothing keeps the id it asked for and is merely empty.
    EXPECT_EQ(s.materials[1].mapB.embeddedFile.id, 99u);
    EXPECT_TRUE(s.materials[1].mapB.embeddedFile.empty());

    ASSERT_EQ(s.shapes.size(), 4u);
    EXPECT_EQ(s.shapes[0].material.index, 1);
    EXPECT_TRUE(s.shapes[1].material.empty()) << "id 0 names no material";
    EXPECT_TRUE(s.shapes[2].material.empty());
    EXPECT_EQ(s.shapes[0].mesh.points.size(), 3u);
    EXPECT_EQ(s.shapes[0].mesh.points[2], (std::array<ULong, 3>{2, 2, 2}));
    EXPECT_EQ(s.shapes[0].mesh.triangles.size(), 1u);
    ASSERT_EQ(s.shapes[0].mesh.texCoordSets.size(), 1u);
    EXPECT_EQ(s.shapes[0].mesh.texCoordSets[0].coords.size(), 1u);
    EXPECT_EQ(s.shapes[0].mesh.texCoordSets[0].triangles.size(), 1u);

    ASSERT_EQ(s.shapeInstances.size(), 3u);
    EXPECT_EQ(s.shapeInstances[0].shape.index, 0) << "the first shape with id 40";
    EXPECT_TRUE(s.shapeInstances[1].shape.empty());
    EXPECT_EQ(s.shapeInstances[2].shape.index, 2);

    const PyroShapeList& list = lib.emitters[0].layers[0].shapeList;
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].shapeInstance.index, 0) << "the first instance with id 50";
    // Instance 51 exists and is found, although the shape it names does not.
    EXPECT_EQ(list.entries[1].shapeInstance.index, 1);
    EXPECT_TRUE(list.entries[2].shapeInstance.empty());
    EXPECT_EQ(list.entries[0].value, 0.5f);
    // 3 + 4 + 5 = 12: the entry whose instance is missing counts too.
    EXPECT_EQ(list.total, 12u);
}

TEST(PyroReader, ShapeTypesOtherThanOneAreRefused)
{
    Bytes b = header(V28);
    // No embedded files, no materials, one shape of type 2 with id 40. The bytes end there, so the
    // type must be refused before the name is read, or the failure would be a short read.
    b.u32(0).u32(0).u32(1).u32(2).u32(40);
    EXPECT_EQ(loadFailure(b), "Unsupported .pyro shape type 2");
}

TEST(PyroReader, ImageLayoutOfEachVersionAndLayerImageReferences)
{
    // Image 7 with two frames, image 8 external (from 0x28000 on) or with none.
    for (ULong v : {V24, V25, V28}) {
        SCOPED_TRACE(testing::Message() << std::hex << v);
        Bytes b = header(v);
        emptyShapeLibrary(b).u32(2);
        // Before V28 the frame count stands ahead of the name. From V28 on a flags word and the
        // count come after the id.
        if (v < V28)
            b.u32(2);
        b.str("sparks").u32(7);
        if (v >= V28)
            b.u32(0).u32(2);
        // A frame is its size, that many bytes and two more words.
        b.u32(3).raw("TG1").u32(11).u32(12).u32(2).raw("T2").u32(13).u32(14);
        b.u32(0x3001).u32(0x3002).u8(1).u8(2);
        // The third byte flag exists from V25 on; older files read it as 0.
        if (v >= V25)
            b.u8(3);
        // The image without frames. In V28 the flags word 1 makes it external, and the external
        // name then stands where the frame count and the frames would be.
        if (v < V28)
            b.u32(0).str("outside").u32(8);
        else
            b.str("outside").u32(8).u32(1).str("far/away.png");
        b.u32(0).u32(0).u8(0).u8(0);
        if (v >= V25)
            b.u8(0);
        // Three emitters: image 7, a missing image 9, and no image.
        b.u32(3);
        // Ids are unsigned, so the helper takes a wider signed number in which -1 can mean no
        // image.
        for (long long image : {7LL, 9LL, -1LL}) {
            emitterHead(b, v, 1).u32(1);
            layerHead(b, v, 2, image, "l").u32(0);
            layerTail(b, 2);
            emitterTail(b, v, "e");
        }
        fileTail(b);

        const PyroLibrary lib = load(b);
        ASSERT_EQ(lib.images.size(), 2u);
        const PyroImage& i = lib.images[0];
        EXPECT_EQ(i.name, "sparks");
        EXPECT_EQ(i.id, 7u);
        ASSERT_EQ(i.frames.size(), 2u);
        EXPECT_EQ(i.frames[0].data, "TG1");
        EXPECT_EQ(i.frames[1].data, "T2");
        EXPECT_EQ(i.frames[1].values, (std::array<ULong, 2>{13, 14}));
        EXPECT_EQ(i.values, (std::array<ULong, 2>{0x3001, 0x3002}));
        EXPECT_EQ(i.byteFlags, (std::array<Byte, 3>{1, 2, Byte(v >= V25 ? 3 : 0)}));
        EXPECT_EQ(lib.images[1].isExternal(), v >= V28);
        EXPECT_EQ(lib.images[1].externalName, v >= V28 ? "far/away.png" : "");
        EXPECT_TRUE(lib.images[1].frames.empty());

        ASSERT_EQ(lib.emitters.size(), 3u);
        EXPECT_EQ(lib.emitters[0].layers[0].image.index, 0);
        // The missing image 9 keeps its id; the layer without an image has its flag at 0 instead.
        EXPECT_EQ(lib.emitters[1].layers[0].image.id, 9u);
        EXPECT_TRUE(lib.emitters[1].layers[0].image.empty());
        EXPECT_EQ(lib.emitters[2].layers[0].hasImage, 0u);
        EXPECT_TRUE(lib.emitters[2].layers[0].image.empty());
    }
}

TEST(PyroReader, SubEmittersNestThroughLayersUpToTheCap)
{
    // depth 1 is a top-level emitter; each level adds one layer with one sub-emitter.
    auto nested = [](int depth) {
        Bytes b = header(V28);
        emptyShapeLibrary(b).u32(0).u32(1);
        // Opens the outer emitters. A child stands between the head and the tail of its parent, so
        // the loop further down writes the tails from the inside out.
        for (int d = 1; d < depth; ++d) {
            emitterHead(b, V28, d).u32(1);
            layerHead(b, V28, d, -1, "l" + std::to_string(d)).u32(1);
        }
        emitterHead(b, V28, depth).u32(0);
        emitterTail(b, V28, "innermost");
        for (int d = depth - 1; d >= 1; --d) {
            layerTail(b, d);
            emitterTail(b, V28, "e" + std::to_string(d));
        }
        return fileTail(b);
    };
    const PyroLibrary lib = load(nested(3));
    const PyroEmitter& middle = lib.emitters[0].layers[0].subEmitters.at(0);
    EXPECT_EQ(lib.emitters[0].name, "e1");
    EXPECT_EQ(middle.name, "e2");
    // Each level's curves are marked with its depth, so the middle emitter must show mark 2.
    EXPECT_EQ(firstValue(middle.curves[0]), curveValue(2, 1));
    EXPECT_EQ(middle.layers.at(0).subEmitters.at(0).name, "innermost");

    // 32 levels are the most that load; the 33rd is refused.
    EXPECT_EQ(loadFailure(nested(32)), "<no failure>");
    EXPECT_EQ(loadFailure(nested(33)), "Archive serialization error: emitters nested deeper than 32");
    // A hostile file far deeper than the stack could follow.
    Bytes deep = header(V28);
    emptyShapeLibrary(deep).u32(0).u32(1);
    // No tails are written here. The nesting has to be refused on the way down, before the reader
    // meets the end of the bytes.
    for (int d = 0; d < 5000; ++d) {
        emitterHead(deep, V28, 1).u32(1);
        layerHead(deep, V28, 1, -1, "").u32(1);
    }
    EXPECT_EQ(loadFailure(deep), "Archive serialization error: emitters nested deeper than 32");
}

TEST(PyroReader, ShortReadsNameTheBytesAskedAndTrailingBytesAreIgnored)
{
    const Bytes whole = oneEmitterFile(V28);
    // The first key of the file starts after the header, the empty shape library,
    // the image and emitter counts and the first curve's key count.
    const size_t firstKey = 8 + 16 + 8 + 4;
    // The first size ends inside the key's value: 4 bytes of time and 2 of the 4 that follow,
    // hence "2 readed". Size 3 fails within the magic, and a file one byte short within its last
    // number.
    struct Case {
        size_t size;
        std::string failure;
    } cases[] = {
        {firstKey + 4 + 2, "Archive serialization error: Cannot read 4 bytes, 2 readed"},
        {firstKey + 4, "Archive serialization error: Cannot read 4 bytes, 0 readed"},
        {3, "Archive serialization error: Cannot read 4 bytes, 3 readed"},
        {0, "Archive serialization error: Cannot read 4 bytes, 0 readed"},
        {whole.s.size() - 1, "Archive serialization error: Cannot read 4 bytes, 3 readed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFailure(Bytes().raw(whole.s.substr(0, c.size))), c.failure) << c.size;

    Bytes longer = whole;
    longer.raw("anything at all after the reserved blocks");
    EXPECT_EQ(load(longer).emitters.at(0).name, "spark");
    // The other checks compare the text; this one pins the type of the exception.
    try {
        load(Bytes().raw("PY"));
        FAIL();
    } catch (const CPyroArchiveException&) {
    }
}

TEST(PyroReader, EmittersAreFoundByTheirName)
{
    Bytes b = header(V28);
    emptyShapeLibrary(b).u32(0).u32(3);
    for (const char* name : {"smoke", "fire", "smoke"}) {
        emitterHead(b, V28, name[0] == 'f' ? 2 : 1).u32(0);
        emitterTail(b, V28, name);
    }
    const PyroLibrary lib = load(fileTail(b));
    // Addresses are compared: the result refers to the library's own emitter, and of two named
    // "smoke" it is the first.
    EXPECT_EQ(&lib.findEmitter("fire"), &lib.emitters[1]);
    EXPECT_EQ(&lib.findEmitter("smoke"), &lib.emitters[0]);
    // Upper and lower case are told apart.
    EXPECT_EQ(failureOf([&] { lib.findEmitter("Fire"); }), "Unable to find Pyro emitter 'Fire'");
}
