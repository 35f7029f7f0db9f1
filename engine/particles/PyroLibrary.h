#pragma once
// A particle library as its file holds it. Values whose meaning belongs to the
// simulation are kept as the raw 32 bits they were read as, so that a library
// written back gives the same bytes; PyroCurves.h says which of them our kit uses.

#include "engine/util/Types.h"

#include <array>
#include <vector>

namespace PyroParticles {

using Engine::Byte;
using Engine::Float;
using Engine::Int;
using Engine::String;
using Engine::ULong;
using Engine::ULongLong;

// A reference to a record read earlier: the id as stored, and the position of
// the first record with that id (-1 when no record has it).
struct PyroRef {
    ULong id = 0;
    Int index = -1;
    bool empty() const { return index < 0; }
};

struct PyroKey {
    Float time = 0;
    Float value = 0;
    ULong kind = 0;
    std::array<Float, 4> params{};
};

struct PyroCurve {
    std::vector<PyroKey> keys;
    ULong flag = 0;
    // One key: its value holds at every time.
    bool isConstant() const { return keys.size() == 1; }
};

struct PyroEmbeddedFile {
    ULong id = 0;
    String name;
    String data;
};

struct PyroMaterialMap {
    std::array<ULong, 5> values{};
    PyroRef embeddedFile;
};

struct PyroMaterial {
    // values[0] is the material's id.
    std::array<ULong, 14> values{};
    ULong hasMapA = 0;
    PyroMaterialMap mapA;
    ULong hasMapB = 0;
    PyroMaterialMap mapB;
    ULong id() const { return values[0]; }
};

struct PyroTexCoordSet {
    std::vector<std::array<ULong, 2>> coords;
    std::vector<std::array<ULong, 3>> triangles;
};

struct PyroMesh {
    std::vector<std::array<ULong, 3>> points;
    std::vector<std::array<ULong, 3>> triangles;
    std::vector<PyroTexCoordSet> texCoordSets;
};

struct PyroShape {
    ULong type = 1;
    ULong id = 0;
    String name;
    std::array<ULong, 12> values{};
    PyroMesh mesh;
    // Id 0 names no material, even when a material has id 0.
    PyroRef material;
};

struct PyroShapeInstance {
    ULong id = 0;
    PyroRef shape;
    std::array<ULong, 3> values{};
};

struct PyroShapeLibrary {
    std::vector<PyroEmbeddedFile> embeddedFiles;
    std::vector<PyroMaterial> materials;
    std::vector<PyroShape> shapes;
    std::vector<PyroShapeInstance> shapeInstances;
};

// A complete image file: TGA, or JNG/MNG.
struct PyroFrame {
    String data;
    std::array<ULong, 2> values{};
};

struct PyroImage {
    String name;
    ULong id = 0;
    // Bit 0: the frames come from `externalName`, and the file carries none.
    ULong flags = 0;
    String externalName;
    std::vector<PyroFrame> frames;
    std::array<ULong, 2> values{};
    std::array<Byte, 3> byteFlags{};
    bool isExternal() const { return (flags & 1u) != 0; }
};

struct PyroPointTable {
    std::vector<std::array<ULong, 5>> points;
    ULong value = 0;
    ULong flag = 0;
};

struct PyroShapeEntry {
    PyroRef shapeInstance;
    ULong count = 0;
    Float value = 0;
    ULong flag = 0;
};

struct PyroShapeList {
    std::vector<PyroShapeEntry> entries;
    // The sum of the entries' counts.
    ULongLong total = 0;
};

constexpr int PYRO_EMITTER_CURVES = 20;
constexpr int PYRO_LAYER_CURVES = 42;

struct PyroEmitter;

// The unnamed values are named after their place in the record.
struct PyroLayer {
    ULong hasImage = 0;
    PyroRef image;
    String name;
    ULong additive = 0;
    std::array<ULong, 2> afterAdditive{};
    ULong flagA = 0;
    ULong flagB = 0;
    ULong bits = 0;
    PyroPointTable pointTable;
    // Curve n of the file is curves[n - 1].
    std::array<PyroCurve, PYRO_LAYER_CURVES> curves;
    ULong afterCurve27 = 0;
    ULong flagC = 0;
    std::vector<PyroEmitter> subEmitters;
    std::array<ULong, 4> afterSubEmitters{};
    PyroShapeList shapeList;
    ULong flagD = 0;
    ULong afterFlagD = 0;
    std::array<ULong, 2> tail{};
};

struct PyroEmitter {
    // Curve n of the file is curves[n - 1].
    std::array<PyroCurve, PYRO_EMITTER_CURVES> curves;
    std::array<ULong, 2> beforeCurve17{};
    std::vector<PyroLayer> layers;
    String name;
    std::array<ULong, 4> afterName{};
    ULong flagA = 0;
    ULong valueA = 0;
    ULong valueB = 0;
    ULong flagB = 0;
    ULong flagC = 0;
    ULong valueC = 0;
    ULong bits = 0;
    std::array<ULong, 2> tail{};
};

struct PyroLibrary {
    ULong version = 0x28000;
    PyroShapeLibrary shapeLibrary;
    std::vector<PyroImage> images;
    std::vector<PyroEmitter> emitters;
    ULong reserved = 0;
    std::array<ULong, 12> reservedBlock{};

    // The first top-level emitter with that name, by which instances are made;
    // fails with CPyroException when none has it.
    const PyroEmitter& findEmitter(const String& name) const;
};

} // namespace PyroParticles
