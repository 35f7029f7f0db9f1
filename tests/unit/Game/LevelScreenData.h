#pragma once
// The least the level screen needs to be built: its document with the four
// backgrounds (plain, without layers), the buy-steps panel and the finish
// panel's hearts button it makes.

#include <string>

namespace LevelScreenTest {

inline const char* const kBareLevel = "<Game><Back1/><Back2/><Back3/><Back4/></Game>";

template <class PUT>
void putLevelScreenData(PUT _put, const std::string& _level = kBareLevel)
{
    _put("game/game.xml", _level);
    _put("game/buystepspanel.xml", "<BuyStepsPanel Visible=\"0\" Enable=\"1\"/>");
    _put("shop/heartsbutton.xml", "<HeartsButton/>");
}

} // namespace LevelScreenTest
