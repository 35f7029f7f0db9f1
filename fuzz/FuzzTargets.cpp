// The fuzz targets, one per reader of outside input. Each executable is this
// file built with FUZZ_READER naming one of the functions below.

#include "fuzz/FuzzWorld.h"

#include "unit/graphics/GraphicsFakes.h"

#include "engine/config/ProfileProperties.h"
#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/config/cSettings.h"
#include "engine/config/cStringManager.h"
#include "engine/files/cZipFile.h"
#include "engine/graphics/decoders/CommonImageDecoder.h"
#include "engine/graphics/decoders/DdsDecoder.h"
#include "engine/graphics/decoders/JngReader.h"
#include "engine/graphics/decoders/PvrDecoder.h"
#include "engine/Ui/cFont.h"
#include "engine/particles/PyroReader.h"
#include "engine/sound/WavReader.h"
#include "engine/util/Conversions.h"
#include "engine/xml/cXML.h"

#include <cstring>
#include <functional>
#include <list>

using namespace Engine;

namespace {

using Fuzz::FuzzWorld;
using Fuzz::bytesOf;
using Fuzz::expectAnyOutcome;

// Every node of a document, visited by index, with its text parsed: what the
// loaders do with a document they were given.
void walk(iXML* root)
{
    std::vector<iXML*> open{root};
    while (!open.empty()) {
        iXML* node = open.back();
        open.pop_back();
        (void)node->getInt();
        (void)node->getDXColor();
        (void)node->getVector2();
        // A lookup by name and the count come before the map is asked for.
        (void)node->getAttributeCount();
        (void)(*node)[L"a"].size();
        for (auto it = node->getFirstAttribute(); it != static_cast<cXML*>(node)->getAttributes().end(); ++it)
            (void)it->second.size();
        iXML* child = nullptr;
        for (UInt i = 0; node->get(i, child); ++i)
            open.push_back(child);
    }
    TAG_LIST all;
    root->getAll("a", all);
}

// The part of the input before the first NUL, and the rest after it.
std::pair<std::string, std::string> splitAtNul(const std::string& bytes)
{
    const std::size_t nul = bytes.find('\0');
    if (nul == std::string::npos)
        return {bytes, std::string()};
    return {bytes.substr(0, nul), bytes.substr(nul + 1)};
}

// Reads with the file manager over the files put for this input and a fresh
// resource manager, then takes back what the input left in the user folder.
void readWithManagers(const std::function<void()>& read)
{
    {
        FuzzWorld::get().files();
        cResourceManager resources;
        expectAnyOutcome(read);
    }
    FuzzWorld::get().endInput();
}

// A document and a second one it may copy from ("lib.xml|path").
int xml_text(const std::string& bytes)
{
    const auto parts = splitAtNul(bytes);
    FuzzWorld& world = FuzzWorld::get();
    world.putData("doc.xml", parts.first);
    world.putData("lib.xml", parts.second);
    readWithManagers([] { walk(cResourceManager::getInstance()->getXML("doc.xml")); });
    return 0;
}

int xml_binary(const std::string& bytes)
{
    FuzzWorld& world = FuzzWorld::get();
    world.putData("doc.xml", ">" + bytes);
    world.files();
    expectAnyOutcome([&] {
        std::unique_ptr<cXML, void (*)(cXML*)> doc(new cXML("doc.xml"), [](cXML* d) { d->destroy(); });
        walk(doc.get());
    });
    world.endInput();
    return 0;
}

// A pack in the data folder: indexed by a new file manager, then every entry
// the pack lists opened through it, read and seeked.
int pack(const std::string& bytes)
{
    FuzzWorld& world = FuzzWorld::get();
    world.putData("fuzz.pack", bytes);
    expectAnyOutcome([&] {
        cFileManager& files = world.restartFiles();
        std::vector<String> names;
        cZipFile::ZIP_FILE zip = cZipFile::findOpen((world.dataFolder() / "fuzz.pack").string());
        try {
            String name;
            for (Bool found = cZipFile::findFirstFile(zip, name); found; found = cZipFile::findNextFile(zip, name))
                names.push_back(name);
        } catch (...) {
            cZipFile::findClose(zip);
            throw;
        }
        cZipFile::findClose(zip);
        for (String& entry : names) {
            toSlashes(entry);
            expectAnyOutcome([&] {
                std::unique_ptr<iFile> file(files.open(entry));
                char buffer[4096];
                while (file->read(buffer, sizeof buffer) == sizeof buffer) {
                }
                file->seek(0, SEEK_FROM_BEGIN);
                (void)file->read(buffer, 16);
            });
        }
    });
    world.endInput();
    return 0;
}

int wav(const std::string& bytes)
{
    sSoundData sound;
    expectAnyOutcome([&] { readWav(sound, reinterpret_cast<const Byte*>(bytes.data()), bytes.size()); });
    return 0;
}

int pvr(const std::string& bytes)
{
    UInt width = 0, height = 0;
    Byte* pixels = nullptr;
    if (decodePVR(reinterpret_cast<const Byte*>(bytes.data()), ULong(bytes.size()), width, height, pixels))
        delete[] pixels;
    return 0;
}

int dds(const std::string& bytes)
{
    sDecodedImage image;
    const Byte* data = reinterpret_cast<const Byte*>(bytes.data());
    if (isDDS(data, ULong(bytes.size())))
        decodeDDS(data, ULong(bytes.size()), image);
    return 0;
}

int jng(const std::string& bytes)
{
    sDecodedImage image;
    String error;
    readJNG(reinterpret_cast<const Byte*>(bytes.data()), ULong(bytes.size()), image, error);
    return 0;
}

int image(const std::string& bytes)
{
    sDecodedImage image;
    String error;
    decodeCommonImage(reinterpret_cast<const Byte*>(bytes.data()), ULong(bytes.size()), image, &error);
    return 0;
}

int pyro(const std::string& bytes)
{
    expectAnyOutcome([&] { PyroParticles::PyroReader::load(bytes); });
    return 0;
}

// Constants and settings: the property stores, read from the data folder.
int settings(const std::string& bytes)
{
    const auto parts = splitAtNul(bytes);
    FuzzWorld& world = FuzzWorld::get();
    world.putData("sys/settings.xml", parts.first);
    world.putData("sys/more.xml", parts.second);
    readWithManagers([] {
        expectAnyOutcome([] { cConstants store("sys/more.xml"); });
        cSettings store("sys/settings.xml");
        Int i;
        Vector3 v;
        DXColor c;
        WString w;
        store.getPropertyT("graphics", "width", i);
        store.getPropertyT("graphics", "a", v);
        store.getPropertyT("graphics", "b", c);
        store.getPropertyT("game", "c", w);
    });
    return 0;
}

// The profile list and a profile's property file, in the user folder.
int profile(const std::string& bytes)
{
    const auto parts = splitAtNul(bytes);
    FuzzWorld& world = FuzzWorld::get();
    expectAnyOutcome([&] {
        world.putUser("profiles/profiles.xml", parts.first);
        world.putUser("profiles/00000001.xml", parts.second);
    });
    readWithManagers([] {
        cConstants constants("sys/constants.xml");
        profileProperties().clear();
        expectAnyOutcome([] {
            cProfile* profile = new cProfile(cProfile::getCurrentUserName());
            expectAnyOutcome([profile] {
                NAME_LIST names;
                profile->getNames(names);
            });
            delete profile;
        });
        profileProperties().clear();
    });
    return 0;
}

int strings(const std::string& bytes)
{
    FuzzWorld::get().putData("sys/strings.xml", bytes);
    readWithManagers([] {
        cStringManager table;
        (void)table.getDumpStrings();
    });
    return 0;
}

// What a user of a resource does when done with it.
void give(iResource* resource)
{
    if (resource)
        resource->release();
}

// Readers that go through the resource manager and the renderer, over the
// recording device: atlases (with a texture of the input's second part),
// meshes, animations and shaders.
template <class Load>
int throughResources(const std::string& name, const std::string& bytes, Load load,
                     const std::string& second = std::string(), const std::string& secondName = std::string())
{
    using namespace TestSupport;
    FuzzWorld& world = FuzzWorld::get();
    // The renderer made for the first input serves every later one, which keeps
    // the target fast.
    world.putData(name, bytes);
    if (!secondName.empty())
        world.putData(secondName, second);
    world.files();
    struct sRenderer {
        FakeWindow window;
        MapConfig settings;
        MapConfig constants;
        std::unique_ptr<TestGraphics> graphics;
    };
    static sRenderer renderer;
    if (!renderer.graphics) {
        sGraphicsContext context;
        context.window = &renderer.window;
        context.settings = &renderer.settings;
        context.constants = &renderer.constants;
        renderer.graphics = std::make_unique<TestGraphics>(context);
    }
    expectAnyOutcome([&] {
        cResourceManager resources;
        expectAnyOutcome([&] { load(resources, name); });
    });
    if (renderer.window.device) {
        renderer.window.device->calls.clear();
        renderer.window.device->draws.clear();
    }
    world.endInput();
    return 0;
}

int atlas(const std::string& bytes)
{
    const auto parts = splitAtNul(bytes);
    return throughResources("ui/a.atlas", parts.first,
                            [](cResourceManager& r, const String& path) { give(r.getAtlas(path)); }, parts.second,
                            "textures/t.png");
}

int mesh(const std::string& bytes)
{
    return throughResources("m.mesh", bytes, [](cResourceManager& r, const String& path) { give(r.getMesh(path)); });
}

int animation(const std::string& bytes)
{
    return throughResources("a.anim", bytes,
                            [](cResourceManager& r, const String& path) { give(r.getAnimation(path)); });
}

int shader(const std::string& bytes)
{
    return throughResources("s.vsh", bytes, [](cResourceManager& r, const String& path) { give(r.getShader(path)); });
}

// A font is read through the resource manager and then asked for a spread of
// characters: none, the ends of the 16-bit table, and one past it.
int font(const std::string& bytes)
{
    return throughResources("f.fnt", bytes, [](cResourceManager& r, const String& path) {
        iResource* resource = r.getFont(path);
        if (const auto* font = dynamic_cast<const cFont*>(resource)) {
            for (const ULong chr : {0x0u, 0x20u, 0x41u, 0x416u, 0xFFFFu, 0x10000u}) {
                const cFont::COORD* coord = font->getCharCoord(wchar_t(chr));
                if (font->isCharAvail(wchar_t(chr)) != (coord != nullptr))
                    __builtin_trap();
                if (coord) {
                    // Touch the glyph so that a record past the table shows up.
                    volatile Float advance = coord->advance;
                    (void)advance;
                }
            }
        }
        give(resource);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FUZZ_READER(bytesOf(data, size));
}
