#pragma once
// The matcher with a rules document, a player, the effect registry with a
// "FlyTextEffect" on the shipped body font and a host that records what the
// scoring asks of the board, the level, the sounds and the tutorials. Score
// texts land under the host's board view, where a test reads them.

#include "unit/Common/PlayerFixture.h"
#include "unit/Game/HudFixture.h"

#include "Game/Board/Effects/cFlyTextEffect.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/iScoringHost.h"

#include "engine/config/cConstants.h"
#include "engine/config/cProfile.h"
#include "engine/util/Conversions.h"

#include <sstream>

namespace ScoringTest {

using namespace Engine;

class RecordingHost : public iScoringHost {
public:
    void hintColor(const cBasicItem::eItemColor& _color) override { note("hint " + std::to_string(_color)); }
    void addScore(const Long& _score) override { note("score " + std::to_string(_score)); }
    void playComboMatch(Int _combo) override { note("sound " + std::to_string(_combo)); }
    Bool isTipPossible(eTip _tip) override { return _tip == Tip_GAME_COMBO && comboTipPossible; }
    Bool isTipDone(eTip _tip) override { return _tip == Tip_TIME_BAR && timeBarTipDone; }
    void showTip(eTip _tip, const Vector2& _position) override
    {
        std::ostringstream text;
        text << "tip " << UInt(_tip) << " at " << _position.x << "," << _position.y;
        note(text.str());
    }
    cView* getBoardView() override { return board; }

    void note(const std::string& _call) { calls.push_back(_call); }

    std::vector<std::string> calls;
    Bool comboTipPossible = false;
    Bool timeBarTipDone = false;
    cView* board = nullptr;
};

// Act 0 of the player's rules, with upgrade scores 10, 6, 1 for level 0 and the
// long-match factors 1.4 (four items) and 1.5 (five and more); combo bonuses
// 0, 5, 9.
inline std::string scoringRules(Bool _autoCombo)
{
    std::string rules = PlayerTest::balanceXml();
    const auto replace = [&rules](const std::string& _from, const std::string& _to) {
        const size_t at = rules.find(_from);
        EXPECT_NE(at, std::string::npos) << _from;
        if (at != std::string::npos)
            rules.replace(at, _from.size(), _to);
    };
    replace("AutoComboEnable=\"0\"", std::string("AutoComboEnable=\"") + (_autoCombo ? "1" : "0") + "\"");
    replace("<Match><Level0><Up0>10</Up0></Level0>", "<Match><Level0><Up0>10</Up0><Up1>6</Up1><Up2>1</Up2></Level0>");
    replace("<LongMatch min=\"4\" max=\"6\"><Length4>1.5</Length4><Length5>2</Length5><Length6>3</Length6></LongMatch>",
            "<LongMatch min=\"4\" max=\"5\"><Length4>1.4</Length4><Length5>1.5</Length5></LongMatch>");
    return rules;
}

class ScoringFixture : public HudTest::HudFixture {
protected:
    ScoringFixture()
    {
        document += "<FlyTextEffect Texture=\"fonts/body.png\" Font=\"fonts/body.fnt\" SpaceWidth=\"7\" Localized=\"0\""
                    " Multiplier=\"2\" Delay=\"1\" Range=\"60\"/>\n";
    }
    void putMoreData() override
    {
        HudFixture::putMoreData();
        putData("sys/constants.xml", constantsWith("app_directory=\"Studio\\Game\" profiles=\"profiles\""));
        putData("balance.xml", scoringRules(autoCombo));
        putData("game/board/matches.xml", "<Matches>" + texts + "</Matches>");
        for (const auto& [path, bytes] : moreDocuments)
            putData(path, bytes);
    }
    void SetUp() override
    {
        HudFixture::SetUp();
        Engine::cProfile::initFunc = nullptr;
        constants = std::make_unique<cConstants>("sys/constants.xml");
        balance = std::make_unique<cBalance>();
        board = new cView(screen);
        board->show();
        board->enable();
        host.board = board;
        iScoringHost::current = &host;
        matcher = std::make_unique<cMatcher>();
    }
    void TearDown() override
    {
        iScoringHost::current = nullptr;
        matcher.reset();
        if (cPlayer::exists())
            delete cPlayer::getInstance();
        if (Engine::cProfile::exists())
            delete Engine::cProfile::getInstance();
        Engine::cProfile::initFunc = nullptr;
        balance.reset();
        constants.reset();
        // The text prototype holds the font's resources: it goes while they are there.
        registry.reset();
        cScavenger::freeAll();
        HudFixture::TearDown();
    }

    // The score texts under the board since the last call, as "text × multiplier",
    // each then thrown away.
    std::vector<std::string> takeTexts()
    {
        std::vector<std::string> shown;
        for (cView* child : std::vector<cView*>(board->getChildren().begin(), board->getChildren().end())) {
            auto* text = dynamic_cast<cFlyTextEffect*>(child);
            if (!text)
                continue;
            std::ostringstream line;
            line << "text " << wideToNarrow(text->getText()) << " x" << text->getMultiplier();
            shown.push_back(line.str());
            text->finishEffect();
        }
        cScavenger::freeAll();
        return shown;
    }

    // Set by a test's fixture before SetUp.
    Bool autoCombo = true;
    std::string texts = "<Combo><T Combo=\"0\" String=\"XXX\"/><T Combo=\"1\" String=\"Combo XXX\" Size=\"1.5\"/>"
                        "<T Combo=\"2\" String=\"XXX and XXX\" Size=\"2\"/></Combo>";
    std::map<std::string, std::string> moreDocuments;

    RecordingHost host;
    cView* board = nullptr;
    std::unique_ptr<cConstants> constants;
    std::unique_ptr<cBalance> balance;
    std::unique_ptr<cMatcher> matcher;
};

} // namespace ScoringTest
