#pragma once
// The keeper of the achievements: their descriptions from
// "Achivments/Achievements.xml" and whether the current player has opened
// them. Once a frame it compares the player's statistics with the thresholds
// and opens at most one achievement, which the popup announces.

#include "MainMenu/eAchievement.h"

#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <vector>

namespace Engine {
class iXML;
}
class cAchievementPopup;

struct sAchievement {
    eAchievement id = ACHIEVE_COUNT;
    Engine::WString text;
    Engine::WString caption;
    Engine::String icon;
    Engine::Long value = 0;
    // Kept with the record; nothing fills or reads them.
    Engine::WString extraText1;
    Engine::WString extraText2;
};

class cAchievementManager : public Engine::cSingleton<cAchievementManager> {
public:
    cAchievementManager();
    ~cAchievementManager() override;

    virtual void loadXML(Engine::iXML* xml_doc);
    virtual Engine::Bool isAchievementOpened(const eAchievement& _achiev) const;
    // Refused while the popup, a tip or a screen that lists the achievements
    // is showing, and without a player; a refusal leaves no trace.
    virtual void openAchievement(const eAchievement& _achiev);
    // A default record (id ACHIEVE_COUNT) for an id out of range.
    virtual const sAchievement& getAchievementInfo(const eAchievement& _achiev) const;
    // Opens the first reached achievement in the check order, one a frame.
    virtual void checkAchievements();
    // The opened flags from the player's profile.
    virtual void updateAchivementsState();

    void hideAchievements();
    // Makes the popup unless it is there; an opening makes it when none was made before.
    void preparePopup();
    // Null until the popup is made.
    cAchievementPopup* getPopup() const { return popup; }

    // The element names of the data, by id.
    static const char* const achievementNames[ACHIEVE_COUNT];
    // The order in which checkAchievements tests them.
    static const eAchievement checkOrder[ACHIEVE_COUNT];

private:
    Engine::Bool isReached(eAchievement _achiev) const;
    Engine::Bool isBlocked() const;
    static void onPlayerChanged();

    std::vector<sAchievement> records;
    std::vector<bool> opened;
    // The player's record as last checked with nothing to open: frames skip the
    // check until the record changes.
    Engine::UInt checkedChanges = 0;
    Engine::Bool checkedSettled = false;

public:
    // Whether the last check found nothing left to look at until a record changes.
    Engine::Bool isSettled() const { return checkedSettled; }

private:
    cAchievementPopup* popup = nullptr;
};
