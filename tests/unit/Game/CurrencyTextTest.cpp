// The counting number: its layout (the shipped example included), the linear
// count up and down, the shortened texts, the tick and increase sounds on a
// fake audio output, and the red pulse that never overlaps itself.

#include "unit/Ui/DialogFixture.h"
#include "unit/sound/FakeAudio.h"

#include "Game/cCurrencyText.h"

#include "engine/Ui/cPicture.h"
#include "engine/config/cStringManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/sound/cSound.h"
#include "engine/sound/cSoundManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Steps a counting text through frames of fixed length and reads the number, text, colour and size
// it shows, with sounds going to a fake output that records what its voices do. A test writes its
// documents with layout(), and start() then adds the string table, runs begin() and creates the
// managers and sounds, which text() and instance() rely on. In the tests setCurrent() sets the
// number shown at once, while setValue() sets a target that later frames count toward. The fixture
// owns the managers and sounds and releases the views before them.
const char* const kThousandsAndMillions = "<RoundData>"
                                          "<Round Limit=\"1000\" Divider=\"1000\" Postfix=\"K\"/>"
                                          "<Round Limit=\"1000000\" Divider=\"1000000\" Postfix=\"M\"/>"
                                          "</RoundData>";

class CurrencyTextTest : public DialogTest::DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        putData("sounds/tick.wav", SoundTest::wavFile(1, 8000, 8, 100));
        putData("sounds/raise.wav", SoundTest::wavFile(1, 8000, 8, 120));
        putData("ui/icon.png", TestSupport::pngFile(TestSupport::solid(8, 8, 0xFFFFFFFF)));
    }
    void TearDown() override
    {
        // The views go first: a text stops the sounds it holds when it is deleted, and that needs
        // a sound manager that is still alive.
        root.reset();
        tickSound.reset();
        raiseSound.reset();
        sounds.reset();
        strings.reset();
        DialogFixture::TearDown();
    }

    // A layout document "ui/<name>.xml" with a text line on the body font; put before `start`.
    void layout(const std::string& _name, const std::string& _attributes, const std::string& _children = "")
    {
        // The attributes go straight into the opening tag, so they must not repeat one that is
        // already there. ChangeValueTime and Multiplier are left out here, so a test can add them
        // or get the defaults.
        putData("ui/" + _name + ".xml",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CurrencyText Font=\"fonts/body.fnt\" "
                "Texture=\"fonts/body.png\" Localized=\"0\" Visible=\"1\" Enable=\"1\" "
                    + _attributes + ">" + _children + "</CurrencyText>\n");
    }
    // The managers, a string table of (text, translation) pairs and the sound output.
    void start(const std::vector<std::pair<std::string, std::string>>& _table = {{"K", "K"}, {"M", "M"}})
    {
        // The pairs are written without escaping, so they must not contain markup characters. By
        // default K and M translate to themselves, and the texts show the postfix as the layout
        // gives it.
        std::string table = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>\n";
        for (const auto& entry : _table)
            table += "<s><text>" + entry.first + "</text><translation>" + entry.second + "</translation></s>\n";
        putData("sys/strings.xml", table + "</Strings>\n");
        begin();
        strings = std::make_unique<cStringManager>();
        // The manager owns the device wrapper, but the wrapper works on the fixture's `audio`, so
        // the tests can go on reading the voices.
        sounds = std::make_unique<cSoundManager>(std::make_unique<SoundTest::FakeDevice>(audio),
                                                 std::make_unique<SoundTest::FakeSettings>(volumes));
        tickSound = std::make_unique<cSound>("sounds/tick.wav");
        raiseSound = std::make_unique<cSound>("sounds/raise.wav");
    }
    cCurrencyText* text(const std::string& _name)
    {
        // The text hangs under the root, which deletes it in TearDown() unless the test has
        // deleted it before.
        auto* made = new cCurrencyText(root.get());
        made->loadXML(cResourceManager::getInstance()->getXML("ui/" + _name + ".xml"));
        return made;
    }
    // What the text showed after each of `_frames` frames of `_dt` seconds.
    std::vector<ULong> count(cCurrencyText* _text, int _frames, Float _dt)
    {
        std::vector<ULong> shown;
        for (int f = 0; f < _frames; ++f) {
            frame(_dt);
            shown.push_back(_text->getCurrent());
        }
        return shown;
    }
    sSound* instance(cSound* _sound) { return sounds->createSound(_sound, false, false); }
    // The voice that holds the sound's samples.
    SoundTest::FakeSource& voiceOf(cSound* _sound)
    {
        // Voices are recognised by the buffer they hold, so a sound can be found only while it is
        // attached to one. The search starts at 1 to pass over the music voice. If nothing is
        // found, the failure is recorded and the first voice is returned, just to have a valid
        // reference.
        for (size_t i = 1; i < audio.sources.size(); ++i)
            if (SoundTest::fakeOf(audio.sources[i]->buffer) == SoundTest::fakeOf(_sound->getBuffer()))
                return *audio.sources[i];
        ADD_FAILURE() << "no voice plays the sound";
        return *audio.sources.front();
    }
    // Every start of a pool voice (the first voice is the music's).
    int plays() const
    {
        // The total never goes back within a test, so a test that loops over cases has to compare
        // it with the value from before the case.
        int total = 0;
        for (size_t i = 1; i < audio.sources.size(); ++i)
            total += audio.sources[i]->plays;
        return total;
    }

    // The fakes are declared before the managers because members are destroyed in reverse order:
    // the output must outlive the sound manager that uses it.
    SoundTest::FakeAudio audio;
    SoundTest::StoredVolumes volumes;
    std::unique_ptr<cStringManager> strings;
    std::unique_ptr<cSoundManager> sounds;
    std::unique_ptr<cSound> tickSound;
    std::unique_ptr<cSound> raiseSound;
};

} // namespace

TEST_F(CurrencyTextTest, TheShippedExampleLoadsItsRulesAndPulse)
{
    // start() is not used here, as it would write its own string table over the shipped one. The
    // test plays nothing, so it does without the sound manager.
    putData("ui/currencytext.xml", TextTest::shipped("ui/currencytext.xml"));
    putData("sys/strings.xml", TextTest::shipped("sys/strings.xml"));
    begin();
    strings = std::make_unique<cStringManager>();
    cCurrencyText* t = text("currencytext");

    ASSERT_EQ(t->getRoundData().size(), 2u);
    // The rules are held with the highest limit first. 15300 is below 1000000, so the second rule
    // applies, and 15300 / 1000 is cut to 15.
    EXPECT_EQ(t->getRoundData()[0].limit, 1000000);
    EXPECT_EQ(t->getRoundData()[0].postfix, L"M");
    EXPECT_EQ(t->getRoundData()[1].limit, 1000);
    EXPECT_EQ(t->getRoundData()[1].postfix, L"K");
    EXPECT_FLOAT_EQ(t->getChangeValueTime(), 1.0f);
    EXPECT_NE(t->getNotEnoughAnimation(), nullptr);
    t->setCurrent(15300);
    EXPECT_EQ(t->getText(), L"15K");
    EXPECT_GT(t->getWidth(), 0.0f) << "the shipped font has no glyphs for the text";
}

TEST_F(CurrencyTextTest, SettingsIconBackAndDefaults)
{
    layout("plain", "");
    layout("full", "ChangeValueSpeed=\"250\" ChangeValueTime=\"0.25\"",
           "<Icon Picture=\"ui/icon.png\" position=\"5,6\"/><Back Picture=\"ui/icon.png\"/>");
    start();
    cCurrencyText* plain = text("plain");
    EXPECT_FLOAT_EQ(plain->getChangeValueSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(plain->getChangeValueTime(), 1.0f);
    EXPECT_TRUE(plain->getRoundData().empty());
    EXPECT_EQ(plain->getIcon(), nullptr);
    EXPECT_EQ(plain->getBack(), nullptr);
    EXPECT_EQ(plain->getNotEnoughAnimation(), nullptr);
    // Without a NotEnoughAnimation element the call must do nothing, rather than fail on the
    // missing animation.
    plain->playNotEnoughAnimation();
    EXPECT_FALSE(plain->isAnimated());

    cCurrencyText* full = text("full");
    EXPECT_FLOAT_EQ(full->getChangeValueSpeed(), 250.0f);
    EXPECT_FLOAT_EQ(full->getChangeValueTime(), 0.25f);
    ASSERT_NE(full->getIcon(), nullptr);
    ASSERT_NE(full->getBack(), nullptr);
    EXPECT_EQ(full->getIcon()->getParent(), full);
    EXPECT_EQ(full->getBack()->getParent(), full);
    EXPECT_EQ(full->getIcon()->getPosition(), Vector2(5, 6));
}

TEST_F(CurrencyTextTest, CountsLinearlyInTheChangeTimeUpAndDown)
{
    struct Case {
        const char* what;
        ULong from;
        ULong to;
        Float changeTime;
        Float dt;
        std::vector<ULong> shown; // after each frame
    };
    // The number itself is cut toward zero, not the distance covered: counting 10 down to 0 in
    // three steps gives 6.67 and 3.33, shown as 6 and 3. The last frame lands exactly on the
    // target. The two largest cases would fail if the count were worked out in single precision,
    // which cannot hold 1073741823. A change time of 0 or less reaches the target on the first
    // frame.
    const Case cases[] = {
        {"0 to 100 in 0.5 s", 0, 100, 0.5f, 0.1f, {20, 40, 60, 80, 100, 100}},
        {"up in quarters", 0, 100, 0.5f, 0.125f, {25, 50, 75, 100, 100}},
        {"down in quarters", 100, 0, 0.5f, 0.125f, {75, 50, 25, 0, 0}},
        {"cut toward zero", 0, 10, 0.3f, 0.1f, {3, 6, 10}},
        {"cut toward zero downwards", 10, 0, 0.3f, 0.1f, {6, 3, 0}},
        {"a change time of 0 jumps", 5, 100, 0.0f, 0.1f, {100, 100}},
        {"a negative change time jumps", 100, 5, -1.0f, 0.1f, {5}},
        {"the largest signed count", 0, 0x7FFFFFFF, 0.2f, 0.1f, {1073741823, 0x7FFFFFFF}},
        {"down from the largest signed count", 0x7FFFFFFF, 1, 1.0f, 0.5f, {1073741824, 1}},
    };
    layout("count", "");
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cCurrencyText* t = text("count");
        t->setChangeValueTime(c.changeTime);
        // The shown number has to be set before the target, because a count starts from whatever
        // is shown when setValue() is called.
        t->setCurrent(c.from);
        t->setValue(c.to);
        EXPECT_EQ(count(t, int(c.shown.size()), c.dt), c.shown);
        EXPECT_EQ(t->getText(), toWString(Int(c.to)));
        // Deleted here so that the frames of the next case drive just one text.
        delete t;
    }
}

TEST_F(CurrencyTextTest, ANewTargetCountsOnFromWhatIsShown)
{
    layout("count", "ChangeValueTime=\"1\"");
    start();
    cCurrencyText* t = text("count");
    t->setCurrent(7);
    EXPECT_EQ(t->getText(), L"7") << "the text is rebuilt at once";
    EXPECT_EQ(t->getValue(), 0u) << "the target is left alone";

    // The same value: nothing counts, the text stays.
    t->setValue(7);
    EXPECT_EQ(count(t, 2, 0.5f), (std::vector<ULong>{7, 7}));
    EXPECT_EQ(t->getText(), L"7");

    // Two targets in a row: the second count starts where the first had come.
    t->setCurrent(0);
    t->setValue(100);
    frame(0.5f);
    EXPECT_EQ(t->getCurrent(), 50u);
    // Each new target gets the full change time again. From 50 down to 0 in one second, quarter
    // steps give 37.5, 25 and 12.5, shown as 37, 25 and 12.
    t->setValue(0);
    EXPECT_EQ(count(t, 3, 0.25f), (std::vector<ULong>{37, 25, 12}));
    t->setValue(100);
    // No frame runs between the two targets, so the first has no effect on the count: halfway from
    // 12 to 60 is 36.
    t->setValue(60);
    EXPECT_EQ(count(t, 2, 0.5f), (std::vector<ULong>{36, 60}));

    // A jump to the target ends the count; the clock starts again.
    t->setValue(1000);
    frame(0.1f);
    // Setting the shown number to the target cancels the count begun above; the next frame must
    // not go back to a number on the old path from 60.
    t->setCurrent(t->getValue());
    EXPECT_EQ(t->getText(), L"1000");
    frame(0.1f);
    EXPECT_EQ(t->getCurrent(), 1000u);
    EXPECT_EQ(t->getValue(), 1000u);
}

// Rules are tried from the highest limit down, and a limit is reached when the number equals it.
// That is why 1000000 reads 1M and not 1000K although the thousands rule comes first in the file.
// Among equal limits the first in the file wins: 250 becomes 25T or 250U. A rule with a missing or
// malformed number, or a divider of 0 or less, is dropped whole and logged, so the number stays
// plain unless another rule fits.
TEST_F(CurrencyTextTest, TheFirstRuleWhoseLimitIsReachedShortensTheText)
{
    struct Case {
        const char* what;
        const char* rules;
        ULong shown;
        const wchar_t* text;
        bool skipLogged;
    };
    const Case cases[] = {
        {"below every limit", kThousandsAndMillions, 999, L"999", false},
        {"thousands", kThousandsAndMillions, 15300, L"15K", false},
        {"exactly a limit", kThousandsAndMillions, 1000, L"1K", false},
        {"millions before thousands whatever the file order", kThousandsAndMillions, 1000000, L"1M", false},
        {"no rules", "", 123456, L"123456", false},
        {"equal limits keep the file order",
         "<RoundData><Round Limit=\"10\" Divider=\"10\" Postfix=\"T\"/>"
         "<Round Limit=\"10\" Divider=\"1\" Postfix=\"U\"/></RoundData>",
         250, L"25T", false},
        {"equal limits the other way",
         "<RoundData><Round Limit=\"10\" Divider=\"1\" Postfix=\"U\"/>"
         "<Round Limit=\"10\" Divider=\"10\" Postfix=\"T\"/></RoundData>",
         250, L"250U", false},
        {"a divider of 0 is skipped",
         "<RoundData><Round Limit=\"0\" Divider=\"0\" Postfix=\"Z\"/>"
         "<Round Limit=\"100\" Divider=\"100\" Postfix=\"H\"/></RoundData>",
         5, L"5", true},
        {"a negative divider is skipped", "<RoundData><Round Limit=\"0\" Divider=\"-2\" Postfix=\"N\"/></RoundData>",
         8, L"8", true},
        {"a missing limit is skipped", "<RoundData><Round Divider=\"10\" Postfix=\"T\"/></RoundData>", 50, L"50",
         true},
        {"a missing divider is skipped", "<RoundData><Round Limit=\"1\" Postfix=\"T\"/></RoundData>", 50, L"50", true},
        {"a limit with more than a number is skipped",
         "<RoundData><Round Limit=\"100abc\" Divider=\"100\" Postfix=\"H\"/></RoundData>", 500, L"500", true},
        {"a divider with more than a number is skipped",
         "<RoundData><Round Limit=\"10\" Divider=\"2b\" Postfix=\"B\"/></RoundData>", 50, L"50", true},
        {"a postfix goes through the string table",
         "<RoundData><Round Limit=\"1000\" Divider=\"1000\" Postfix=\"Thousand\"/></RoundData>", 4321, L"4k", false},
    };
    // The documents for all cases have to exist before start(), so they are written in a loop of
    // their own and paired with the cases by index.
    for (size_t i = 0; i < std::size(cases); ++i)
        layout("rules" + std::to_string(i), "", cases[i].rules);
    // Only "Thousand" is in this table. The other postfixes are not, and the cases expect them to
    // appear as written.
    start({{"Thousand", "k"}});
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // The log keeps growing over the cases, so the search below starts at its old length;
        // otherwise a rule skipped in an earlier case would count for this one.
        const std::string before = syslog();
        cCurrencyText* t = text("rules" + std::to_string(i));
        t->setCurrent(c.shown);
        EXPECT_EQ(t->getText(), c.text);
        const bool logged = syslog().size() > before.size()
                         && syslog().find("RoundData", before.size()) != std::string::npos;
        EXPECT_EQ(logged, c.skipLogged);
    }
}

TEST_F(CurrencyTextTest, TheTickSoundPlaysEveryPeriodWhileCounting)
{
    layout("count", "ChangeValueTime=\"1\"");
    start();
    struct Case {
        Float period;
        int plays; // over a count of 10 frames of 0.1 s and 3 idle frames after it
    };
    // A period of 0 ticks on each of the ten counting frames. With 0.25 the three ticks fit a
    // clock that starts over at each tick: 0.3, 0.6 and 0.9 s. A period of 0.05 would fit twice
    // into a frame, yet there is at most one tick per frame. A period of 2 is longer than the
    // whole count. The three idle frames must add nothing.
    for (const Case& c : {Case{0.0f, 10}, Case{0.25f, 3}, Case{0.05f, 10}, Case{2.0f, 0}}) {
        SCOPED_TRACE(c.period);
        cCurrencyText* t = text("count");
        t->setSound(cCurrencyText::SOUND_TICK, instance(tickSound.get()), c.period);
        const int before = plays();
        t->setValue(1000);
        count(t, 13, 0.1f);
        EXPECT_EQ(t->getCurrent(), 1000u);
        EXPECT_EQ(plays() - before, c.plays);
        delete t;
    }
}

TEST_F(CurrencyTextTest, TheIncreaseSoundPlaysOnlyForAHigherTarget)
{
    layout("count", "ChangeValueTime=\"1\"");
    start();
    cCurrencyText* t = text("count");
    t->setSound(cCurrencyText::SOUND_INCREASE, instance(raiseSound.get()), 0.0f);
    t->setCurrent(50);
    // No frame runs in this loop, so 50 is still shown throughout: an equal or lower target must
    // stay silent.
    for (ULong target : {ULong(50), ULong(10), ULong(0)})
        t->setValue(target);
    EXPECT_EQ(plays(), 0);
    t->setValue(51);
    // The sound starts inside setValue(), before any frame has moved the number.
    EXPECT_EQ(plays(), 1);
    count(t, 12, 0.1f);
    EXPECT_EQ(plays(), 1) << "the increase sound is not a tick";
}

TEST_F(CurrencyTextTest, SoundsAreStoppedWhenReplacedAndWithTheText)
{
    layout("count", "");
    start();
    cCurrencyText* t = text("count");
    t->setSound(cCurrencyText::SOUND_TICK, instance(tickSound.get()), 0.0f);
    t->setSound(cCurrencyText::SOUND_INCREASE, instance(raiseSound.get()), 0.0f);
    // The target starts the increase sound at once, and the frame after it gives the first tick.
    // Both have to be playing before voiceOf() can find them.
    t->setValue(10);
    frame(0.1f);
    SoundTest::FakeSource& tickVoice = voiceOf(tickSound.get());
    SoundTest::FakeSource& raiseVoice = voiceOf(raiseSound.get());
    EXPECT_TRUE(tickVoice.isPlaying());
    EXPECT_TRUE(raiseVoice.isPlaying());

    // A new tick stops the old one; the held sound handed in again stays.
    sSound* tick = instance(tickSound.get());
    // Replacing a sound must stop the old one and also take its buffer off the voice, so that the
    // voice is free again.
    t->setSound(cCurrencyText::SOUND_TICK, tick, 0.0f);
    EXPECT_EQ(tickVoice.state, SoundTest::FakeSource::STOPPED);
    EXPECT_FALSE(tickVoice.hasBuffer());
    // Here the slot already holds this very sound. Treating it as a replacement would let go of
    // the sound that is meant to stay. The period of 0.05 is shorter than the frame that follows,
    // so that frame has to tick.
    t->setSound(cCurrencyText::SOUND_TICK, tick, 0.05f);
    frame(0.1f);
    EXPECT_TRUE(sounds->isPlaying(tick));

    // Looked up again because the new instance need not play on the voice the old one had.
    SoundTest::FakeSource& againVoice = voiceOf(tickSound.get());
    // Null empties one slot and leaves the other alone, so the increase sound plays on.
    t->setSound(cCurrencyText::SOUND_TICK, nullptr, 0.0f);
    EXPECT_EQ(againVoice.state, SoundTest::FakeSource::STOPPED);
    EXPECT_FALSE(againVoice.hasBuffer());
    EXPECT_TRUE(raiseVoice.isPlaying());

    // A slot that does not exist lets the given sound go.
    t->setSound(7, instance(tickSound.get()), 0.0f);

    // The increase sound is the one still held, and deleting the text has to stop it and free its
    // voice.
    delete t;
    EXPECT_EQ(raiseVoice.state, SoundTest::FakeSource::STOPPED);
    EXPECT_FALSE(raiseVoice.hasBuffer());
}

TEST_F(CurrencyTextTest, ThePulseRunsRedAloneAndEndsWhite)
{
    // A swing of 0.5 around 1, one period per second, for half a second.
    layout("pulse", "Multiplier=\"2\" ChangeValueTime=\"1\"",
           "<NotEnoughAnimation Amplitude=\"0.5\" Level=\"1\" Phi=\"0\" Tetta=\"1\" Time=\"0.5\"/>");
    start();
    cCurrencyText* t = text("pulse");
    t->setValue(100);
    t->playNotEnoughAnimation();
    // The pulse takes hold at the call itself: the text is already animated and red before the
    // first frame.
    EXPECT_TRUE(t->isAnimated());
    EXPECT_EQ(t->getColor(), DXColor(1, 0, 0, 1));

    frame(0.25f);
    EXPECT_NEAR(t->getMultiplier(), 3.0f, 1e-4) << "2 × (0.5 × sin(π / 2) + 1)";
    EXPECT_EQ(t->getCurrent(), 25u) << "the count goes on beside the pulse";
    // Called halfway through the pulse. If it started a new one, that would run until 0.75 s and
    // the text would still be animated at the check after the next frame.
    t->playNotEnoughAnimation();

    frame(0.25f);
    EXPECT_FALSE(t->isAnimated()) << "a second pulse started over the running one";
    EXPECT_EQ(t->getColor(), DXColor(1, 1, 1, 1));
    // The end puts back the layout's Multiplier of 2, so pulses do not add up from one to the
    // next.
    EXPECT_NEAR(t->getMultiplier(), 2.0f, 1e-4);

    // Once it is over, a new one runs from the size the text has.
    t->playNotEnoughAnimation();
    EXPECT_TRUE(t->isAnimated());
    frame(0.125f);
    // An eighth of the one-second period is an angle of π / 4, so the factor is 0.5 × 0.707 + 1,
    // about 1.354, and the size about 2.707.
    EXPECT_NEAR(t->getMultiplier(), 2.0f * (0.5f * std::sin(3.14159265f / 4) + 1), 1e-4);
}
