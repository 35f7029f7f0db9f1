/*
 * Checks that the recorder writes the paths of resources handed to it between begin and end into
 * an XML group, in order and with repeats. The file appears at end, so the tests look for it there
 * and compare its full text. The last test runs a real manager beside the recorder to see which
 * requests reach it.
 */
#include "engine/resources/cResourceRecorder.h"

#include "unit/resources/StandInKinds.h"
#include "unit/support/LogScratch.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Engine;
using namespace TestSupport;

namespace {

class ResourceRecorderTest : public LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        recorder = std::make_unique<cResourceRecorder>();
    }
    // The recorder goes before the base's clean-up, the reverse of SetUp.
    void TearDown() override
    {
        recorder.reset();
        LogFolderTest::TearDown();
    }

    // Builds the expected file with CRLF line ends. Paths go in as they are, so the caller passes
    // them already escaped; an empty list gives a Group without entries.
    static std::string group(const std::vector<std::string>& paths)
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Group>\r\n";
        for (const std::string& path : paths)
            text += "   <Res path=\"" + path + "\"/>\r\n";
        return text + "</Group>\r\n";
    }

    std::unique_ptr<cResourceRecorder> recorder;
};

TEST_F(ResourceRecorderTest, RecordsBetweenBeginAndEndOnly)
{
    // The plain kind is used because cTexture would ask a manager for its atlas, and none exists
    // here.
    StandIn::cKind<RESOURCE_TEXTURE> a("ui/a.png");
    StandIn::cKind<RESOURCE_TEXTURE> odd("ui/r&d <\"x\">.png");

    recorder->record(&a);
    recorder->end();
    EXPECT_FALSE(fs::exists(work / "group.xml")) << "idle: end writes nothing";

    recorder->begin("group.xml");
    recorder->begin("other.xml");
    recorder->record(&a);
    recorder->record(&odd);
    recorder->record(&a);
    recorder->end();
    EXPECT_EQ(TestSupport::readFile(work / "group.xml"),
              group({"ui/a.png", "ui/r&amp;d &lt;&quot;x&quot;&gt;.png", "ui/a.png"}));
    EXPECT_FALSE(fs::exists(work / "other.xml")) << "begin while recording is ignored";
    EXPECT_FALSE(fs::exists(work / "group.xml.tmp"));

    // Recorded while idle, so it must not turn up in the next group.
    recorder->record(&a);
    recorder->begin("empty.xml");
    recorder->end();
    EXPECT_EQ(TestSupport::readFile(work / "empty.xml"), group({})) << "nothing carried over";
}

TEST_F(ResourceRecorderTest, AnUnwritableGroupIsSkippedAndRecordingStops)
{
    StandIn::cKind<RESOURCE_TEXTURE> a("a.png");
    recorder->begin("no/such/folder/group.xml");
    recorder->record(&a);
    recorder->end();
    // Had the failed end left recording on, this begin would be ignored and group.xml would not
    // appear.
    recorder->begin("group.xml");
    recorder->end();
    EXPECT_EQ(TestSupport::readFile(work / "group.xml"), group({}));
}

TEST_F(ResourceRecorderTest, ShutdownDropsARunningRecording)
{
    StandIn::cKind<RESOURCE_TEXTURE> a("a.png");
    recorder->begin("group.xml");
    recorder->record(&a);
    recorder.reset();
    EXPECT_FALSE(fs::exists(work / "group.xml"));
    EXPECT_FALSE(cResourceRecorder::exists());
    // A living recorder is needed again for the next line to be refused.
    recorder = std::make_unique<cResourceRecorder>();
    EXPECT_THROW(cResourceRecorder{}, const char*);
}

TEST_F(ResourceRecorderTest, TheManagerRecordsEveryTextureItHandsOut)
{
    StandIn::events().clear();
    auto manager = std::make_unique<cResourceManager>();
    StandIn::install(*manager);
    recorder->begin("group.xml");
    manager->getTexture("UI/A.png");
    manager->getTexture("ui/a.png");
    iResource* atlas = manager->getAtlas("ui/b.atlas");
    manager->getSound("c.wav");
    manager->loadResource("d.jpg");
    recorder->end();
    // A repeated request is written twice, under its lowered key. Atlases and sounds are left out,
    // while loadResource counts because it ends in the texture getter.
    EXPECT_EQ(TestSupport::readFile(work / "group.xml"), group({"ui/a.png", "ui/a.png", "d.jpg"}));
    atlas->release();
}

} // namespace
