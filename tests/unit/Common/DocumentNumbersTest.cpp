// Numbers read from documents within bounds: what is taken, what keeps the
// default with a line in the log, and what ends the load with a message.

#include "Game/Board/Matches/cDragonMatch.h"
#include "Game/Board/Matches/cElectroSnakeMatch.h"
#include "Game/Board/Matches/cTypicalMatch.h"

#include "unit/support/FileManagerScratch.h"

#include "engine/Ui/cProgressRadial.h"
#include "engine/util/cString.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/cXML.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using namespace Engine;
using TestSupport::FileManagerTest;

// Each case writes a small document, loads it through the file manager fixture and reads numbers
// from it; syslog() then shows whether a refusal was logged.
class DocumentNumbersTest : public FileManagerTest {
protected:
    // A document whose root holds Value="<text>", or no Value when the text is null.
    iXML* root(const char* _text) { return node(_text ? std::string("<Root Value=\"") + _text + "\"/>" : "<Root/>"); }
    // The document is kept in the fixture so that the returned node can be read after this call.
    // The node must not be used after again(), which destroys the document. If no Root is found,
    // the document itself is returned in its place, so callers never get null.
    iXML* node(const std::string& _document)
    {
        putData("doc.xml", _document);
        start();
        document.reset(new cXML("doc.xml"));
        iXML* node = nullptr;
        document->get("Root", node);
        return node ? node : document.get();
    }
    // A fresh document and log for the next case.
    void again()
    {
        // The fixture is taken down and set up by hand between cases. Removing the log in between
        // keeps a line from one case from being found in the next. The pairs stay balanced, as the
        // framework supplies the first SetUp and the last TearDown.
        TearDown();
        std::filesystem::remove(work / "syslog.log");
        SetUp();
    }
    void TearDown() override
    {
        // The document goes first, while everything the base fixture set up still stands.
        document.reset();
        FileManagerTest::TearDown();
    }

    // Releases the document through its own destroy() instead of delete; unique_ptr does not call
    // this for a null pointer.
    struct Destroy {
        void operator()(cXML* _d) const { _d->destroy(); }
    };
    std::unique_ptr<cXML, Destroy> document;
};

} // namespace

TEST_F(DocumentNumbersTest, AValueOutsideItsBoundsKeepsTheDefaultWithALogLine)
{
    // The default of 1 differs from each accepted value, so a kept default cannot pass for a read
    // one. Both bounds belong to the range: 0 and 10 are taken, 10.01 is refused. Only a number
    // that was read and then refused is logged; absent or unreadable text is silent.
    const struct {
        const char* text;
        float read;
        bool logged;
    } floats[] = {
        {"2.5", 2.5f, false}, {"0", 0.0f, false},  {"10", 10.0f, false}, {nullptr, 1.0f, false},
        {"", 1.0f, false},    {"word", 1.0f, false}, {"-0.5", 1.0f, true}, {"10.01", 1.0f, true},
        {"1e30", 1.0f, true}, {"-1e30", 1.0f, true},
        // Words the number reader does not take keep the value as any unreadable text does.
        {"nan", 1.0f, false}, {"inf", 1.0f, false},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        again();
        Float value = 1.0f;
        DocumentNumbers::readWithin(root(c.text), L"Value", value, 0.0f, 10.0f, "Root");
        EXPECT_EQ(value, c.read);
        EXPECT_EQ(syslog().find("Root: Value") != std::string::npos, c.logged) << syslog();
    }

    // A refused value is not clamped: 17 gives the default 1, not the limit 16. 4000000000 still
    // fits a 32-bit unsigned number, so it is read in full and can be named in the log, while -3
    // counts as unreadable here and leaves no line.
    const struct {
        const char* text;
        unsigned read;
        bool logged;
    } counts[] = {
        {"16", 16, false}, {"0", 1, true}, {"17", 1, true}, {"4000000000", 1, true}, {"-3", 1, false},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.text);
        again();
        UInt value = 1;
        DocumentNumbers::readWithin(root(c.text), L"Value", value, 1u, 16u, "Root");
        EXPECT_EQ(value, c.read);
        EXPECT_EQ(syslog().find("Root: Value") != std::string::npos, c.logged) << syslog();
        if (std::string(c.text) == "4000000000") {
            EXPECT_NE(syslog().find("Root: Value 4000000000 refused (outside 1..16), 1 kept"), std::string::npos)
                << syslog();
        }
    }
}

TEST_F(DocumentNumbersTest, ARefusedValueEndsTheLoadInTheLoadersWords)
{
    // Every ordered comparison with NaN is false, so a plain "value < 1" check would let it
    // through; the expected message requires it to be refused as below the minimum.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double value;
        const char* message;
    } cases[] = {{60000, "cols is above 32!"}, {4e9, "cols is above 32!"}, {0, "cols is below 1!"},
                 {nan, "cols is below 1!"}};
    for (const auto& c : cases) {
        try {
            DocumentNumbers::refuseOutside(c.value, 1, 32, "cols");
            // Reached only when nothing was thrown.
            ADD_FAILURE() << c.message << ": not refused";
        } catch (const String& e) {
            EXPECT_EQ(e, c.message);
        }
    }
    // Both limits are themselves allowed.
    EXPECT_NO_THROW(DocumentNumbers::refuseOutside(32, 1, 32, "cols"));
    EXPECT_NO_THROW(DocumentNumbers::refuseOutside(1, 1, 32, "cols"));
}

TEST_F(DocumentNumbersTest, DamagedMatchTimesAndCountsKeepTheirDefaults)
{
    // Each of these made the first match loop for minutes or create effects without
    // end, or a dial's fan take gigabytes (a vertex a side).
    for (const char* damaged : {"4000000000", "-1", "nan", "1e30", "100000"}) {
        SCOPED_TRACE(damaged);
        again();
        // One node carries all the attributes, so each class below picks out its own from the same
        // damaged document.
        const std::string all = std::string("MatchTime=\"") + damaged + "\" CoreCount=\"" + damaged
                              + "\" TimePerItem=\"" + damaged + "\" sides=\"" + damaged + "\"";
        iXML* xml = node("<Root " + all + "/>");
        cTypicalMatch typical;
        typical.loadXML(xml);
        // Compared with a freshly constructed object, not a written number, so the test still
        // holds if a default is changed.
        EXPECT_EQ(typical.getCoreCount(), cTypicalMatch().getCoreCount());
        EXPECT_EQ(typical.getMatchTime(), cTypicalMatch().getMatchTime());
        cDragonMatch dragon;
        dragon.loadXML(xml);
        EXPECT_EQ(dragon.getMatchTime(), cDragonMatch().getMatchTime());
        cElectroSnakeMatch snake;
        snake.loadXML(xml);
        EXPECT_EQ(snake.getMatchTime(), cElectroSnakeMatch().getMatchTime());
        cProgressRadial dial(nullptr);
        dial.loadXML(xml);
        // For the dial only the ceiling is checked, not that the default was kept.
        EXPECT_LE(dial.getSides(), 360u) << "a vertex a side";
    }
    again();
    // Sound values must still be taken; without this, a loader that ignored its attributes
    // altogether would pass the loop above.
    cTypicalMatch typical;
    typical.loadXML(node("<Root MatchTime=\"2\" CoreCount=\"3\"/>"));
    EXPECT_EQ(typical.getCoreCount(), 3u);
    EXPECT_EQ(typical.getMatchTime(), 2.0f);
}
