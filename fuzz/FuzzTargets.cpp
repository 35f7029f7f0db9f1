// The fuzz targets, one per reader of outside input (listed at the end).

#include "fuzz/FuzzReaders.h"
#include "fuzz/FuzzWorld.h"

#include "unit/graphics/GraphicsFakes.h"
#include "unit/support/ImageWriters.h"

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
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/cFont.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cTextLine.h"
#include "engine/graphics/ParticleImage.h"
#include "engine/graphics/sPyroData.h"
#include "engine/particles/cPyroDevice.h"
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
using Fuzz::readWithManagers;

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

// A particle file in memory, read as the particle control's file stream reads.
class MemoryPyroStream : public iParticleStream {
public:
    explicit MemoryPyroStream(const std::string& _bytes) : bytes(_bytes) {}
    Long Read(void* _destination, Long _count) override
    {
        const Long count = std::max<Long>(0, std::min<Long>(_count, Long(bytes.size() - at)));
        std::memcpy(_destination, bytes.data() + at, size_t(count));
        at += size_t(count);
        return count;
    }
    Long Write(const void*, Long) override { return 0; }
    Long Seek(Long, Long) override { return 0; }
    Long Tell() override { return Long(at); }

private:
    const std::string& bytes;
    size_t at = 0;
};

// The file parsed, then used as the particle control uses it: loaded by the
// renderer's library, its frame images made into textures on the device, and
// an instance of each of the first emitters stepped a few frames and drawn.
int pyro(const std::string& bytes)
{
    iGraphics& graphics = FuzzWorld::get().renderer();
    expectAnyOutcome([&] {
        MemoryPyroStream stream(bytes);
        std::unique_ptr<iParticleFile> file(graphics.getPyroLibrary()->loadFile(stream));
        file->createTextures();
        const UInt emitters = std::min<UInt>(file->getEmitterCount(), 4);
        for (UInt i = 0; i < emitters; ++i) {
            iParticleEmitter* emitter = file->getEmitter(i);
            if (!emitter)
                continue;
            std::unique_ptr<iParticleEffect> effect(file->createEmitterInstance(emitter->getName()));
            effect->setPosition(20.0f, 30.0f, 0.0f);
            Float time = 0.0f;
            for (int step = 0; step < 5; ++step) {
                time += 0.05f;
                effect->move(time, 0.05f);
                effect->emit(time, 0.05f, 20.0f, 30.0f, 0.0f, step < 3);
            }
            sPyroData data;
            data.effect = effect.get();
            data.position[0] = 100.0f;
            data.position[1] = 80.0f;
            graphics.beginRender();
            graphics.render(data, 0);
            graphics.endRender();
        }
    });
    return 0;
}

// The bitmap stream a particle file hands over for one frame image.
class FrameStream : public iParticleBitmapStream {
public:
    explicit FrameStream(const std::string& _bytes) : bytes(_bytes) {}
    ULong getSize() override { return ULong(bytes.size()); }
    ULong read(void* _destination, ULong _count) override
    {
        const ULong count = std::min<ULong>(_count, ULong(bytes.size() - at));
        if (count)
            std::memcpy(_destination, bytes.data() + at, count);
        at += count;
        return count;
    }

private:
    const std::string& bytes;
    size_t at = 0;
};

// A frame image of a particle file (TGA, MNG or JNG) decoded and made into a
// texture on the recording device.
int frame_image(const std::string& bytes)
{
    TestSupport::RecordingDevice& device = FuzzWorld::get().device();
    expectAnyOutcome([&] {
        FrameStream stream(bytes);
        sParticleImage image;
        if (!readParticleImage(stream, image))
            return;
        std::unique_ptr<void, void (*)(void*)> pixels(image.pixels, &freeParticleImage);
        PyroParticles::cPyroDevice pyroDevice(device);
        const PyroParticles::sPyroTexture texture = pyroDevice.createTexture(image);
        if (texture.texture)
            texture.texture->release();
    });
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
        // Keys the data's tables use, the empty key, and one no table has.
        for (const wchar_t* key : {L"", L"Yes", L"No", L"OK", L"Are you sure?", L"Enter your name", L"a", L"\u0416",
                                   L"no such key"})
            (void)table.getString(key);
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
    FuzzWorld& world = FuzzWorld::get();
    world.putData(name, bytes);
    if (!secondName.empty())
        world.putData(secondName, second);
    world.files();
    world.renderer();
    expectAnyOutcome([&] {
        cResourceManager resources;
        expectAnyOutcome([&] { load(resources, name); });
    });
    world.endInput();
    return 0;
}

// The decoder alone, then the texture loader with the same bytes (it tells
// the formats apart by their content).
int image(const std::string& bytes)
{
    sDecodedImage image;
    String error;
    decodeCommonImage(reinterpret_cast<const Byte*>(bytes.data()), ULong(bytes.size()), image, &error);
    return throughResources("textures/i.png", bytes,
                            [](cResourceManager& r, const String& path) { give(r.getTexture(path)); });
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

// A text line and a wrapped text of several lines in the font "f.fnt", built,
// measured, bent and drawn for a few frames.
const char* const kTextLayout =
    "<Texts><Line Texture=\"fonts/t.png\" Font=\"f.fnt\" SpaceWidth=\"7\" String=\"Ab c\xD0\x96 \xF0\x9F\x98\x80!\"\n"
    "  position=\"100,50\" deep=\"1\" Align=\"1\" Visible=\"1\" Enable=\"1\"/>\n"
    "<Box Texture=\"fonts/t.png\" Font=\"f.fnt\" SpaceWidth=\"5\" String=\"One two  three\\nfour\xC2\xA0" "five six seven\"\n"
    "  position=\"200,200\" size=\"60,200\" deep=\"2\" Interlinear=\"20\" WrapText=\"1\" Visible=\"1\" Enable=\"1\"/>"
    "</Texts>";

void layOutText(cResourceManager& _resources)
{
    static Fuzz::FuzzTimer timer;
    expectAnyOutcome([&] {
        iXML* texts = _resources.getXML("fonts/texts.xml");
        cView root(nullptr);
        root.show();
        root.enable();
        iXML* node = nullptr;
        cTextLine* line = new cTextLine(&root);
        if (texts->get("Line", node))
            line->loadXML(node);
        (void)line->getWidth();
        (void)line->getHeight();
        cMultilineText* box = new cMultilineText(&root);
        if (texts->get("Box", node))
            box->loadXML(node);
        Fuzz::runViewFrame(timer, 0.02f);
        line->setAngle(150.0f);
        line->setText(L"\u0416 xyz \U0001F600 A");
        (void)line->getWidth();
        line->makeLetters();
        box->setText(L"a b c d e f g h i j k l m n o p\nq", true);
        Fuzz::runViewFrame(timer, 0.02f);
    });
    cScavenger::freeAll();
}

// A font is read through the resource manager and then asked for a spread of
// characters: none, the ends of the 16-bit table, and one past it; then text is
// laid out in it.
int font(const std::string& bytes)
{
    static const bool textures = [] {
        FuzzWorld::get().putData("fonts/t.png", TestSupport::pngFile(TestSupport::solid(256, 64, 0xFFFFFFFF)));
        FuzzWorld::get().putData("fonts/texts.xml", kTextLayout);
        return true;
    }();
    (void)textures;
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
        layOutText(r);
    });
}

const Fuzz::ReaderList readers{
    {"xml_text", &xml_text},
    {"xml_binary", &xml_binary},
    {"pack", &pack},
    {"wav", &wav},
    {"pvr", &pvr},
    {"dds", &dds},
    {"jng", &jng},
    {"image", &image},
    {"frame_image", &frame_image},
    {"pyro", &pyro},
    {"settings", &settings},
    {"profile", &profile},
    {"strings", &strings},
    {"atlas", &atlas},
    {"mesh", &mesh},
    {"animation", &animation},
    {"shader", &shader},
    {"font", &font},
};

} // namespace
