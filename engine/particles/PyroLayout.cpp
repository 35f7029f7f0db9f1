/*
 * Walks every field of a particle library in file order through a PyroArchive, which either fills
 * the field or stores it. The shape library comes first, then images, then emitters, whose layers
 * can hold further emitters, so the walk recurses. While reading, each finished list that later
 * records refer to is indexed by id, and those references are resolved as soon as their id is
 * read. The version read at the start decides which fields exist and how the curves missing from
 * older files are filled in.
 */
#include "engine/particles/PyroLayout.h"

#include "engine/particles/PyroArchiveException.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace PyroParticles {

namespace {

// The fewest bytes each record can take in a file; a count read from the file
// reserves no more records than the bytes left could hold.
constexpr std::size_t MIN_EMBEDDED_FILE = 9;
// These follow from the field sizes when lists and strings are empty: a material is 14 values and
// two flags, 16 * 4 = 64 bytes. They only steer the reservation, so a bound that is off costs some
// memory or a regrowth, not a wrong result.
constexpr std::size_t MIN_MATERIAL = 64;
constexpr std::size_t MIN_SHAPE = 73;
constexpr std::size_t MIN_SHAPE_INSTANCE = 20;
// Taken from the layout before V28: frame count 4, name 1, id 4, two values 8 and two byte flags
// 2.
constexpr std::size_t MIN_IMAGE = 19;
constexpr std::size_t MIN_FRAME = 12;
constexpr std::size_t MIN_EMITTER = 200;
constexpr std::size_t MIN_LAYER = 300;
constexpr std::size_t MIN_KEY = 28;
constexpr std::size_t MIN_TEXCOORD_SET = 8;
constexpr std::size_t MIN_SHAPE_ENTRY = 16;

constexpr ULong V25 = 0x25000u;
constexpr ULong V26 = 0x26000u;
constexpr ULong V27 = 0x27000u;
constexpr ULong V28 = 0x28000u;

// The position of the first record with each id: what a search from the start
// of the list finds, without making a file full of references cost the square
// of its size.
class cIdIndex {
public:
    template <class T, class IdOf>
    void build(const std::vector<T>& records, IdOf idOf)
    {
        first.clear();
        // emplace leaves an id that is already in the map alone, so with ids 7, 9, 7 the id 7
        // resolves to position 0.
        for (std::size_t i = 0; i < records.size(); ++i)
            first.emplace(idOf(records[i]), Int(i));
    }

    void resolve(PyroRef& ref) const
    {
        const auto found = first.find(ref.id);
        ref.index = found == first.end() ? -1 : found->second;
    }

private:
    std::unordered_map<ULong, Int> first;
};

// Holds the state of one walk: the version, the emitter depth and the id indexes. Code outside the
// isReading branches runs in both directions, so a field added there is read and written at the
// same place.
class cLayoutWalk {
public:
    cLayoutWalk(PyroArchive& archive, PyroLibrary& library) : ar(archive), lib(library) {}

    void library()
    {
        // Reading overwrites this with the file's first four bytes; writing stores the constant,
        // and the check below then passes trivially.
        ULong magic = PYRO_MAGIC;
        ar.u32(magic);
        if (magic != PYRO_MAGIC)
            throw CPyroException("Invalid .pyro file ID");
        ar.u32(lib.version);
        // Every later version test uses v, so it has to be set before the first list. The range
        // checks apply to writing too, where the version comes from the library itself.
        v = lib.version;
        if (v < PYRO_VERSION_MIN)
            throw CPyroException("File was saved using old Pyro editor. Please, update this .pyro file.");
        if (v > PYRO_VERSION_MAX)
            throw CPyroException("File was saved using new Pyro editor. Please, make sure your are using SDK "
                                 "from the same distribution.");

        PyroShapeLibrary& shapes = lib.shapeLibrary;
        list(shapes.embeddedFiles, MIN_EMBEDDED_FILE, [this](PyroEmbeddedFile& f) {
            ar.u32(f.id);
            ar.string(f.name);
            ar.blob(f.data);
        });
        // Each index is built once its list is complete and before the list that refers to it:
        // materials look up embedded files, shapes look up materials, instances look up shapes. A
        // reference to a record that comes later in the file could not be resolved.
        index(embeddedFiles, shapes.embeddedFiles, [](const PyroEmbeddedFile& f) { return f.id; });
        list(shapes.materials, MIN_MATERIAL, [this](PyroMaterial& m) { material(m); });
        index(materials, shapes.materials, [](const PyroMaterial& m) { return m.id(); });
        list(shapes.shapes, MIN_SHAPE, [this](PyroShape& s) { shape(s); });
        index(shapeIds, shapes.shapes, [](const PyroShape& s) { return s.id; });
        list(shapes.shapeInstances, MIN_SHAPE_INSTANCE, [this](PyroShapeInstance& s) {
            ar.u32(s.id);
            ar.u32(s.shape.id);
            // Writing stores the id alone and leaves the index as it is; the position is not part
            // of the file.
            if (ar.isReading())
                shapeIds.resolve(s.shape);
            values(s.values);
        });
        index(shapeInstances, shapes.shapeInstances, [](const PyroShapeInstance& s) { return s.id; });
        list(lib.images, MIN_IMAGE, [this](PyroImage& i) { image(i); });
        index(images, lib.images, [](const PyroImage& i) { return i.id; });
        list(lib.emitters, MIN_EMITTER, [this](PyroEmitter& e) { emitter(e); });
        ar.u32(lib.reserved);
        values(lib.reservedBlock);
    }

private:
    template <class T, class IdOf>
    void index(cIdIndex& ids, const std::vector<T>& records, IdOf idOf)
    {
        if (ar.isReading())
            ids.build(records, idOf);
    }

    // Passes the count through the archive and, when reading, empties the list and reserves room
    // without adding records. It is separate from records() because an image has other fields
    // between its frame count and its frames. A count of 1000 frames with 120 bytes left reserves
    // 120 / 12 = 10.
    template <class T>
    ULong count(std::vector<T>& items, std::size_t minBytes)
    {
        ULong n = ULong(items.size());
        ar.u32(n);
        if (ar.isReading()) {
            // records() appends one item per step and then fills items[i], which is the new item
            // only if the list started out empty.
            items.clear();
            items.reserve(std::min<std::size_t>(n, ar.bytesLeft() / minBytes));
        }
        return n;
    }

    // Reading appends each record before filling it, so a count larger than the
    // file ends in a short read, never in a large allocation.
    template <class T, class F>
    void records(std::vector<T>& items, ULong n, F&& each)
    {
        for (ULong i = 0; i < n; ++i) {
            if (ar.isReading())
                items.emplace_back();
            each(items[i]);
        }
    }

    template <class T, class F>
    void list(std::vector<T>& items, std::size_t minBytes, F&& each)
    {
        records(items, count(items, minBytes), each);
    }

    template <std::size_t N>
    void values(std::array<ULong, N>& fields)
    {
        for (ULong& f : fields)
            ar.u32(f);
    }

    template <std::size_t N>
    void valueList(std::vector<std::array<ULong, N>>& items)
    {
        // Each item is exactly N 32-bit fields, so 4 * N is its full size and not just a lower
        // bound.
        list(items, 4 * N, [this](std::array<ULong, N>& item) { values(item); });
    }

    void materialMap(PyroMaterialMap& map)
    {
        values(map.values);
        ar.u32(map.embeddedFile.id);
        if (ar.isReading())
            embeddedFiles.resolve(map.embeddedFile);
    }

    void material(PyroMaterial& m)
    {
        values(m.values);
        ar.u32(m.hasMapA);
        if (m.hasMapA)
            materialMap(m.mapA);
        ar.u32(m.hasMapB);
        if (m.hasMapB)
            materialMap(m.mapB);
    }

    void shape(PyroShape& s)
    {
        ar.u32(s.type);
        // The fields that follow are those of type 1, so another type stops the walk in either
        // direction; there is no length by which to skip the record.
        if (s.type != 1) {
            char text[64];
            std::snprintf(text, sizeof(text), "Unsupported .pyro shape type %u", unsigned(s.type));
            throw CPyroException(text);
        }
        ar.u32(s.id);
        ar.string(s.name);
        values(s.values);
        valueList(s.mesh.points);
        valueList(s.mesh.triangles);
        list(s.mesh.texCoordSets, MIN_TEXCOORD_SET, [this](PyroTexCoordSet& set) {
            valueList(set.coords);
            valueList(set.triangles);
        });
        ar.u32(s.material.id);
        if (ar.isReading()) {
            s.material.index = -1;
            if (s.material.id != 0)
                materials.resolve(s.material);
        }
    }

    void image(PyroImage& i)
    {
        ULong frames = 0;
        // Before V28 the frame count stands ahead of the name; since V28 it follows the flags and
        // is there only for an image that is not external. An external image leaves `frames` at 0,
        // so the loop below handles no frames.
        if (v < V28)
            frames = count(i.frames, MIN_FRAME);
        ar.string(i.name);
        ar.u32(i.id);
        if (v >= V28) {
            ar.u32(i.flags);
            if (i.isExternal())
                ar.string(i.externalName);
            else
                frames = count(i.frames, MIN_FRAME);
        }
        records(i.frames, frames, [this](PyroFrame& f) {
            ar.blob(f.data);
            values(f.values);
        });
        values(i.values);
        ar.u8(i.byteFlags[0]);
        ar.u8(i.byteFlags[1]);
        if (v >= V25)
            ar.u8(i.byteFlags[2]);
    }

    void curve(PyroCurve& c)
    {
        list(c.keys, MIN_KEY, [this](PyroKey& k) {
            ar.f32(k.time);
            ar.f32(k.value);
            ar.u32(k.kind);
            for (Float& p : k.params)
                ar.f32(p);
        });
        ar.u32(c.flag);
    }

    // Takes the file's curve numbers, counted from 1 with both ends included: curves(all, 13, 14)
    // handles all[12] and all[13].
    template <std::size_t N>
    void curves(std::array<PyroCurve, N>& all, int first, int last)
    {
        for (int n = first; n <= last; ++n)
            curve(all[n - 1]);
    }

    void emitter(PyroEmitter& e)
    {
        // depth counts the emitters already open, so 32 nested ones pass and the 33rd is refused.
        // The throw skips the decrement below, which does no harm because the walk object ends
        // with the failed call.
        if (depth == PYRO_MAX_NESTING) {
            char text[96];
            std::snprintf(text, sizeof(text), "Archive serialization error: emitters nested deeper than %d",
                          PYRO_MAX_NESTING);
            throw CPyroArchiveException(text);
        }
        ++depth;
        curves(e.curves, 1, 12);
        if (v >= V25) {
            curves(e.curves, 13, 14);
        } else if (ar.isReading()) {
            // Older files keep one curve for both; it was stored at half scale.
            curve(e.curves[12]);
            // Doubling comes before the copy so that both curves get it: a stored key value of 3
            // becomes 6 in curves 13 and 14.
            for (PyroKey& k : e.curves[12].keys)
                k.value *= 2;
            e.curves[13] = e.curves[12];
        } else {
            // The older layout has room for one curve, so only curve 13 is stored. Halving a copy
            // keeps the library itself unchanged by writing.
            PyroCurve stored = e.curves[12];
            for (PyroKey& k : stored.keys)
                k.value /= 2;
            curve(stored);
        }
        curves(e.curves, 15, 16);
        values(e.beforeCurve17);
        curves(e.curves, 17, 17);
        list(e.layers, MIN_LAYER, [this](PyroLayer& l) { layer(l); });
        ar.string(e.name);
        values(e.afterName);
        ar.u32(e.flagA);
        ar.u32(e.valueA);
        if (v >= V25)
            ar.u32(e.valueB);
        ar.u32(e.flagB);
        ar.u32(e.flagC);
        ar.u32(e.valueC);
        ar.u32(e.bits);
        curves(e.curves, 18, 20);
        values(e.tail);
        --depth;
    }

    void layer(PyroLayer& l)
    {
        ar.u32(l.hasImage);
        // Without an image no id is in the file, and the reference keeps its index of -1.
        if (l.hasImage) {
            ar.u32(l.image.id);
            if (ar.isReading())
                images.resolve(l.image);
        }
        ar.string(l.name);
        ar.u32(l.additive);
        values(l.afterAdditive);
        ar.u32(l.flagA);
        ar.u32(l.flagB);
        ar.u32(l.bits);
        valueList(l.pointTable.points);
        ar.u32(l.pointTable.value);
        ar.u32(l.pointTable.flag);
        curves(l.curves, 1, 16);
        if (v >= V26) {
            curves(l.curves, 17, 19);
        } else if (ar.isReading()) {
            // Files before V26 lack curves 17 to 19; they take copies of curves 2, 9 and 13, which
            // must have been read by now.
            l.curves[16] = l.curves[1];
            l.curves[17] = l.curves[8];
            l.curves[18] = l.curves[12];
        }
        curves(l.curves, 20, 26);
        if (v >= V27) {
            curves(l.curves, 27, 27);
        } else if (ar.isReading()) {
            l.curves[26] = PyroCurve();
            // One key with time and value 0 makes the curve a constant 0. Left without keys, it
            // would evaluate to whatever the caller passes as `empty`.
            l.curves[26].keys.resize(1);
        }
        ar.u32(l.afterCurve27);
        ar.u32(l.flagC);
        curves(l.curves, 28, 30);
        // Closes the recursion from emitter to layer to emitter, which the depth check in
        // emitter() bounds.
        list(l.subEmitters, MIN_EMITTER, [this](PyroEmitter& e) { emitter(e); });
        values(l.afterSubEmitters);
        curves(l.curves, 31, 39);
        list(l.shapeList.entries, MIN_SHAPE_ENTRY, [this](PyroShapeEntry& s) {
            ar.u32(s.shapeInstance.id);
            if (ar.isReading())
                shapeInstances.resolve(s.shapeInstance);
            ar.u32(s.count);
            ar.f32(s.value);
            ar.u32(s.flag);
        });
        if (ar.isReading()) {
            // The total is not stored in the file, so it is summed again after each read, in 64
            // bits because the 32-bit counts could overflow together.
            l.shapeList.total = 0;
            for (const PyroShapeEntry& s : l.shapeList.entries)
                l.shapeList.total += s.count;
        }
        ar.u32(l.flagD);
        ar.u32(l.afterFlagD);
        curves(l.curves, 40, 42);
        values(l.tail);
    }

    PyroArchive& ar;
    PyroLibrary& lib;
    ULong v = 0;
    int depth = 0;
    cIdIndex embeddedFiles, materials, shapeIds, shapeInstances, images;
};

} // namespace

void serializePyroLibrary(PyroArchive& archive, PyroLibrary& library)
{
    // A new walk for each call starts with empty indexes and depth 0, so no ids carry over from
    // another library.
    cLayoutWalk(archive, library).library();
}

} // namespace PyroParticles
