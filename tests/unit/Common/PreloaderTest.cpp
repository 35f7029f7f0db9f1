// The preloader: the lid's radius from "Preloader.xml" or from the lid's size,
// and the lid rolling along the bar as the progress grows.

#include "unit/Common/ShellFixture.h"

#include "engine/Ui/cProgressFloat.h"

#include <cmath>

using namespace Engine;
using namespace ShellTest;

namespace {

// Builds a small XML document for a case, starts the shell on it and checks the preloader made
// from it. The text helpers fill in the root's attributes, the bar's and the lid, so a case
// differs only in what it passes. The loops take the preloader and the shell down after a case,
// because a second preloader can't be made while the first lives.
class PreloaderTest : public ShellFixture {
protected:
    cPreloader& preloaderWith(const std::string& _rootAttributes, const std::string& _progress)
    {
        putData("preloader.xml", "<Preloader " + _rootAttributes + ">" + _progress + "</Preloader>");
        startShell();
        // The object is on the heap though it comes back as a reference: the loops delete it
        // through its address before they reset logic and stop.
        return *new cPreloader();
    }
};

const std::string kLid = "<Lid size=\"32,48\"/>";

std::string progress(const std::string& _attributes, const std::string& _lid = kLid)
{
    return "<Progress size=\"400,24\" ProgressMaxValue=\"1\" " + _attributes + ">" + _lid + "</Progress>";
}

} // namespace

TEST_F(PreloaderTest, TheLidRadiusComesFromTheDocumentOrTheLidsLargerSide)
{
    // A zero, negative or empty radius falls back to the lid's larger side, 48 of 32 by 48.
    // Without a lid there is no side to take, so the radius is 0 unless the document gives one.
    const struct {
        const char* root;
        bool lid;
        Float radius;
    } cases[] = {
        {"", true, 48.0f},           {"LidRadius=\"20\"", true, 20.0f}, {"LidRadius=\"0\"", true, 48.0f},
        {"LidRadius=\"-5\"", true, 48.0f}, {"LidRadius=\"\"", true, 48.0f},  {"", false, 0.0f},
        {"LidRadius=\"7\"", false, 7.0f},
    };
    for (const auto& c : cases) {
        cPreloader& preloader = preloaderWith(c.root, progress("", c.lid ? kLid : ""));
        EXPECT_FLOAT_EQ(preloader.getLidRadius(), c.radius) << c.root << " lid " << c.lid;
        EXPECT_NEAR(preloader.getLidCircumference(), c.radius * 6.2831855f, 1e-3f) << c.root;
        delete &preloader;
        logic.reset();
        stop();
    }
    cPreloader& preloader = preloaderWith("", progress(""));
    EXPECT_NEAR(preloader.getLidCircumference(), 301.59f, 0.01f);
}

TEST_F(PreloaderTest, TheLidRollsByTheDistanceAlongTheBarAgainstTheSide)
{
    // The bar is 400 long and the radius 20, so 0.5 is 200 units over a circumference of 125.66:
    // 1.5915 turns, or 572.96 degrees. Side 1 turns the other way.
    const struct {
        UInt side;
        Float value;
        Float angle;
    } cases[] = {
        {0, 0.5f, 572.96f}, {1, 0.5f, -572.96f}, {2, 0.5f, 572.96f}, {0, 1.0f, 1145.92f}, {1, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        cPreloader& preloader =
            preloaderWith("LidRadius=\"20\"", progress("Side=\"" + std::to_string(c.side) + "\""));
        // Moving to 0.25 first shows that the angle belongs to the final value: back at 0 it is 0
        // again.
        preloader.setCurrent(0.25f);
        preloader.setCurrent(c.value);
        EXPECT_NEAR(preloader.getBar()->lid->getAngle(), c.angle, 0.01f) << c.side << " " << c.value;
        EXPECT_FLOAT_EQ(preloader.getBar()->progressCurrentValue, c.value);
        delete &preloader;
        logic.reset();
        stop();
    }
}

TEST_F(PreloaderTest, WithoutALidOnlyTheBarMoves)
{
    cPreloader& preloader = preloaderWith("", progress("", ""));
    preloader.setCurrent(0.5f);
    EXPECT_FLOAT_EQ(preloader.getBar()->progressCurrentValue, 0.5f);
    EXPECT_EQ(preloader.getBar()->lid, nullptr);
    preloader.setMaxValue(2.0f);
    EXPECT_FLOAT_EQ(preloader.getBar()->progressMaxValue, 2.0f);
}

TEST_F(PreloaderTest, ASecondPreloaderIsRefused)
{
    cPreloader& first = preloaderWith("", progress(""));
    EXPECT_THROW(cPreloader second, const char*);
    EXPECT_EQ(cPreloader::getInstance(), &first);
}
