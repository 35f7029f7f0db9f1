// The manager with real XML documents and the file manager: the documents'
// place in the tables, the resource log and its reading, and the report.

#include "engine/resources/cResourceManager.h"

#include "unit/resources/StandInKinds.h"
#include "unit/support/FileManagerScratch.h"

#include "engine/xml/iXML.h"

#include <gtest/gtest.h>


using namespace Engine;
using namespace TestSupport;
using StandIn::events;

namespace {

// ASCII text as UTF-16LE bytes.
std::string utf16(const std::string& text)
{
    std::string bytes;
    for (const char c : text) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// Collects what is written so that a report can be compared whole. Sizes are in bytes. seek()
// answers 0xFFFFFFFF and read() answers 0, so code that tries to move about or read back gets
// nothing from it.
class cMemoryFile : public iFile {
public:
    ULong getSize() const override { return static_cast<ULong>(bytes.size()); }
    ULong seek(const Long, const eSeekFrom) override { return 0xFFFFFFFFu; }
    ULong read(void*, const ULong) override { return 0; }
    ULong write(const void* data, const ULong length) override
    {
        bytes.append(static_cast<const char*>(data), length);
        return length;
    }
    void close() override {}
    std::string bytes;
};

class ResourceFilesTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        // The event list and the atlas sizes are reached through functions and outlive a single
        // test, so what the test before left in them is cleared here.
        events().clear();
        StandIn::atlasSizes().clear();
        putData("data.xml", "<main a=\"1\"/>");
    }
    void TearDown() override
    {
        // The manager has to go before the base fixture takes down what start() set up.
        manager.reset();
        FileManagerTest::TearDown();
    }
    void startAll()
    {
        start();
        manager = std::make_unique<cResourceManager>();
        StandIn::install(*manager);
    }

    std::unique_ptr<cResourceManager> manager;
};

TEST_F(ResourceFilesTest, DocumentsAreSharedAndNeverReleased)
{
    startAll();
    iXML* document = manager->getXML("Data.XML");
    EXPECT_EQ(manager->getXML("data.xml"), document);
    iResource* part = manager->getLoadedResource("data.xml");
    ASSERT_NE(part, nullptr);
    // The document is reached once as iXML and once as iResource, and pointers to two bases of one
    // object may differ in value, so the cast comes before the comparison.
    EXPECT_EQ(dynamic_cast<iXML*>(part), document) << "two bases, one object";
    EXPECT_EQ(manager->loadResource("DATA.xml"), part);
    EXPECT_EQ(manager->getResourceName(part), "data.xml");

    // Surplus releases, a direct report of the release and a clearing all leave the document in
    // the tables, so its pointer stays good while the manager lives.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(part->release());
    manager->onResourceReleased(part);
    manager->clearResources();
    EXPECT_EQ(manager->getXML("data.xml"), document);
    EXPECT_EQ((*document)[L"a"], L"1");
}

TEST_F(ResourceFilesTest, DocumentsAndOtherKindsClashBothWays)
{
    putData("tex.xml", "<main/>");
    startAll();
    // This key contains a document's whole name yet is a key of its own. The clash comes when that
    // exact key, in whatever case, is asked for as another kind.
    iResource* texture = manager->getTexture("data.xml>as_texture");
    manager->getXML("tex.xml");
    EXPECT_EQ(failureOf([&] { manager->getXML("Data.xml>AS_TEXTURE"); }),
              "iXML * cResourceManager::getXML(const String &path)\nWrong resource type.");
    // The text is one line longer than for the document, because each function named here puts its
    // own signature in front as the failure passes through.
    EXPECT_EQ(failureOf([&] { manager->getTexture("tex.xml"); }),
              "iResource* cResourceManager::getTexture(const String& path)\n"
              "iResource* cResourceManager::getResource(const String& path)\n"
              "Wrong resource type.");
    EXPECT_TRUE(texture->release());
}

TEST_F(ResourceFilesTest, LogListsEveryResourceButAtlasesInKeyOrderAsUtf16)
{
    startAll();
    // The requests come out of order and in mixed case, so the expected order, with a.wav before
    // a.wav2 and Z.anim last as z.anim, can only come from sorting the keys.
    manager->getXML("data.xml");
    manager->getTexture("ui/t.png");
    iResource* atlas = manager->getAtlas("ui/s.atlas");
    manager->getFont("f.fnt");
    manager->getSound("sfx/a.wav2");
    manager->getSound("sfx/a.wav");
    manager->getMesh("m&<\"'.mesh");
    manager->getAnimation("Z.anim");
    manager->getShader("s.vsh");
    manager->resourcesToLog("logs/resources.xml");

    // The whole file is compared, so a byte order mark in front would fail the test. Neither
    // ui/s.atlas nor the atlas behind ui/t.png is listed.
    const std::string expected = utf16(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n"
        "<Tag Path=\"data.xml\" Type=\"1\" />\n"
        "<Tag Path=\"f.fnt\" Type=\"2\" />\n"
        "<Tag Path=\"m&amp;&lt;&quot;&apos;.mesh\" Type=\"5\" />\n"
        "<Tag Path=\"s.vsh\" Type=\"3\" />\n"
        "<Tag Path=\"sfx/a.wav\" Type=\"4\" />\n"
        "<Tag Path=\"sfx/a.wav2\" Type=\"4\" />\n"
        "<Tag Path=\"ui/t.png\" Type=\"0\" />\n"
        "<Tag Path=\"z.anim\" Type=\"6\" />\n"
        "</ResourceLog>");
    EXPECT_EQ(TestSupport::readFile(user / "logs/resources.xml"), expected);
    EXPECT_FALSE(fs::exists(user / "logs/resources.xml.tmp"));

    // Read back by a new manager: everything is named again, and all but the
    // documents are given back at once.
    manager.reset();
    // Cleared after the old manager is gone, so that the list below holds only what the new one
    // does.
    events().clear();
    manager = std::make_unique<cResourceManager>();
    StandIn::install(*manager);
    iXML* log = manager->getXML("logs/resources.xml");
    // The count is three more than there are entries: it is cut at the end of the log and does not
    // fail.
    manager->logToResources(log, 0, log->getChildCount() + 3);
    // Documents leave no event, so data.xml is checked separately below. The texture brings its
    // atlas with it, although the log does not name the atlas.
    EXPECT_EQ(events(), (std::vector<std::string>{"+f.fnt", "+m&<\"'.mesh", "+s.vsh", "+sfx/a.wav",
                                                  "+sfx/a.wav2", "+ui/t.png", "+ui/t.png>null_atlas",
                                                  "+z.anim"}));
    EXPECT_TRUE(manager->isResourceLoaded("data.xml"));
    // Clearing drops what nobody references, so finding only documents afterwards shows that
    // reading the log kept no reference to the other kinds.
    manager->clearResources();
    std::set<String> left;
    manager->getResourceList(left);
    EXPECT_EQ(left, (std::set<String>{"data.xml", "logs/resources.xml"}));
    // An atlas asked for directly is its caller's to give back.
    atlas->release();
}

TEST_F(ResourceFilesTest, EmptyLogHasOnlyItsFrame)
{
    startAll();
    iResource* atlas = manager->getAtlas("only.atlas");
    manager->resourcesToLog("empty.xml");
    EXPECT_EQ(TestSupport::readFile(user / "empty.xml"),
              utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n</ResourceLog>"));
    // Position 0 means that the text begins with this function's line. A path that leads out of
    // the user folder is refused, and no file is made there.
    EXPECT_EQ(failureOf([&] { manager->resourcesToLog("../outside.xml"); }).find(
                  "void cResourceManager::resourcesToLog(const String& _path)\n"),
              0u);
    EXPECT_FALSE(fs::exists(user.parent_path() / "outside.xml"));
    atlas->release();
}

TEST_F(ResourceFilesTest, ReadingALogSkipsWhatItCannotLoadAndStopsAtAClash)
{
    // Counted from 0, entries 1 to 4 have type 9, none, an empty one and 8, and add no event;
    // entry 5 is already loaded. Entry 6 asks for the sound of entry 0 as a texture, which ends
    // the reading before entry 7.
    putData("log.xml", "<ResourceLog>"
                       "<Tag Path=\"A.wav\" Type=\"4\"/>"
                       "<Tag Path=\"b.atlas\" Type=\"9\"/>"
                       "<Tag Path=\"c.png\"/>"
                       "<Tag Path=\"d.png\" Type=\"\"/>"
                       "<Tag Path=\"e.txt\" Type=\"8\"/>"
                       "<Tag Path=\"held.png\" Type=\"0\"/>"
                       "<Tag Path=\"a.wav\" Type=\"0\"/>"
                       "<Tag Path=\"f.wav\" Type=\"4\"/>"
                       "</ResourceLog>");
    startAll();
    iResource* held = manager->getTexture("held.png");
    iXML* log = manager->getXML("log.xml");
    manager->logToResources(log, 2, 2);
    manager->logToResources(log, 5, 1);
    manager->logToResources(nullptr, 0, 5);
    // Partial readings and a null log are accepted without a failure; whatever they loaded is kept
    // out of the list checked below.
    events().clear();

    EXPECT_EQ(failureOf([&] { manager->logToResources(log, 0, 100); }),
              "void cResourceManager::logToResources(const String& _path)\n"
              "iResource* cResourceManager::getTexture(const String& path)\n"
              "iResource* cResourceManager::getResource(const String& path)\n"
              "Wrong resource type.");
    // a.wav has been given back by then but stays in the tables until the resources are cleared,
    // which is why the later entry with the same key still clashes.
    EXPECT_EQ(events(), (std::vector<std::string>{"+a.wav"}));
    EXPECT_FALSE(manager->isResourceLoaded("f.wav")) << "stopped at the clash";
    manager->clearResources();
    EXPECT_FALSE(manager->isResourceLoaded("a.wav")) << "released at once";
    EXPECT_TRUE(held->isReferenced()) << "the log's reference came and went";
    EXPECT_TRUE(held->release());
}

TEST_F(ResourceFilesTest, StatisticsListAtlasesByTextureAreaAndCountTheKinds)
{
    // Texture width and height come first, then image width and height. The report gives the image
    // area times 4 bytes, so big.atlas is 1000 × 500 × 4 = 2000000 bytes, shown as 1953 KiB after
    // rounding down, while the order follows the texture area.
    StandIn::atlasSizes() = {
        {"big.atlas", {1024, 512, 1000, 500}},        {"icons.atlas", {64, 64, 64, 64}},
        {"mid.png>null_atlas", {256, 256, 200, 100}}, {"tall.atlas", {64, 128, 60, 120}},
        {"twin.atlas", {256, 256, 256, 256}},         {"lost.png>null_atlas", {4096, 4096, 1, 1}},
    };
    startAll();
    const std::vector<iResource*> atlases = {manager->getAtlas("big.atlas"), manager->getAtlas("icons.atlas"),
                                             manager->getAtlas("twin.atlas")};
    manager->getTexture("mid.png");
    // Forgotten atlases count only through a texture, and only with a document.
    manager->getTexture("tall.atlas:x");
    // tall.atlas and lost.png>null_atlas leave the list while their textures stay. The first is
    // still reported through its texture; the second is not, or its 4096x4096 would head the list.
    manager->removeResourceFromList("tall.atlas");
    manager->getTexture("lost.png");
    manager->removeResourceFromList("lost.png>null_atlas");
    manager->getMesh("m.mesh");
    manager->getFont("f.fnt");
    manager->getSound("a.wav");
    manager->getSound("b.wav");
    manager->getAnimation("a.anim");
    manager->getXML("data.xml");

    // Rows of equal texture area go by key, mid before twin, and the shorter sizes get a second
    // tab to keep the names in line. The total adds exact bytes, 2000000 + 80000 + 262144 + 28800
    // + 16384 = 2387328, not the rounded KiB. lost.png still counts among the three textures.
    const std::vector<std::string> messages = {
        "=============== ATLAS LIST",
        " 1024x512\tbig.atlas (1953 KiB)",
        " 256x256\tmid.png>null_atlas (78 KiB)",
        " 256x256\ttwin.atlas (256 KiB)",
        " 64x128\t\ttall.atlas (28 KiB)",
        " 64x64\t\ticons.atlas (16 KiB)",
        "Atlas count = 5, memory = 2387328",
        "Texture count = 3",
        "Mesh count = 1, vertex_count=0, anim_vertex_count=0, bone_count=0",
        "Font count = 1\r\nSound count = 2\r\nXml count = 1\r\nDone.",
    };
    cMemoryFile file;
    manager->statistics(&file);
    std::string expected;
    // The first six messages end in one line break, the next three in two, and the last in none.
    for (std::size_t i = 0; i < messages.size(); ++i)
        expected += messages[i] + (i < 6 ? "\r\n" : i < 9 ? "\r\n\r\n" : "");
    EXPECT_EQ(file.bytes, utf16(expected));

    // Without a file the same messages go to the system log.
    manager->statistics(nullptr);
    // The log turns every line feed into CR LF, those inside the last message too.
    std::vector<std::string> logged(messages.begin(), messages.end() - 1);
    for (std::string& message : logged)
        message += "\r\n";
    logged.push_back("Font count = 1\r\r\nSound count = 2\r\r\nXml count = 1\r\r\nDone.\r\n");
    EXPECT_EQ(entryTexts(syslog()), logged);
    for (iResource* atlas : atlases)
        atlas->release();
}

} // namespace
