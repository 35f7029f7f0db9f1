#pragma once
// The tutorial manager: the settings of every tip from "Tutorial/Tutorial.xml",
// a done flag per tip mirrored in the player's profile, and the two tip views
// (0 over the board, 1 over the shop) through which every tip is shown. At most
// one tip is open; without force a tip waits for the open one, for the pause
// after the last one, for the achievement popup and for a click the player
// began before it showed. Showing never looks at the
// done flag: callers that show a tip once ask `isPossible` first.

#include "Common/Callback.h"
#include "Tutorial/eTip.h"
#include "engine/util/Vector.h"
#include "engine/util/cRect.h"
#include "engine/util/cSingleton.h"

#include <limits>
#include <map>

namespace Engine {
class cPicture;
class cView;
class iXML;
} // namespace Engine
class cBlockingTip;
class cItem;
class iTip;

struct sTipInfo {
    Engine::WString Text;
    Engine::Vector2 Offset;
    Engine::Bool NoAutocomplete = false;
    Engine::Bool ShowButton = true;
    Engine::Bool AutoClose = true;
    Engine::Bool BlockView = true;
    Engine::Bool ShowArrow = true;
    Engine::Float BlockCloseTimer = 0.0f;
    Engine::Float Angle = 45.0f;
};

class cTutorials : public Engine::cSingleton<cTutorials> {
public:
    // `_parent` is not used: the tip views are views of their own.
    explicit cTutorials(Engine::cView* _parent = nullptr);
    ~cTutorials() override;

    virtual void loadXML(Engine::iXML* xml_doc);
    virtual void process();
    // From a tip view closing by the player; only the open tip's view counts.
    virtual void setClosedTip(const iTip* _closing);

    // The done flags become the player's.
    void updateTutorial();
    Engine::Bool isPossible(const eTip _tip) const;
    // Shows the tip in view 0 or 1 with the arrow at `_target` ((-1, -1): none)
    // and `_rect` highlighted (all zero: none). `_parent` is disabled while the
    // tip is open when the tip blocks the view; `_callback` runs when it closes.
    Engine::Bool tryShowTip(const eTip _tip, Engine::cView* _parent, const Engine::Bool _force, const Engine::Int _view,
                            fCallback _callback, const Engine::Vector2& _target, const Engine::cRect& _rect);
    // Unforced in the board's view, following the item when one is given.
    Engine::Bool tryShowTip(const Engine::Vector2& _position, const Engine::cRect& _rect, const eTip _tip,
                            Engine::cView* _parent = nullptr, cItem* _item = nullptr);
    // At a board item's cell in the board's view, then following the item;
    // (-1, -1) stands for the item's own position.
    Engine::Bool tryShowTip(const eTip _tip, cItem* _item, const Engine::Vector2& _position, const Engine::Bool& _reshow);
    // Closes the open tip, makes it done and restarts the pause.
    void clear();
    void hideTip(const eTip _type, const Engine::Bool _force_hide);
    void hideTip(iTip* const _tip, const Engine::Bool _force_hide);
    void complete(const eTip _tip);
    // The player made a move: a possible-move tip the player closed may be offered again.
    void noteMove() { moveTipDeclined = false; }
    // The open tip follows this item.
    Engine::Bool isFollowing(const cItem* _item) const;
    // A released item is deleted after the frame: no tip view may keep it.
    void forgetItem(const cItem* _item);

    Engine::Bool isDone(const eTip _tip) const { return _tip < TIP_COUNT && done[_tip]; }
    iTip* getOpenTip() const { return openTip; }
    // Whether the open tip's panel or button is drawn at the point.
    Engine::Bool tipCovers(const Engine::Vector2& _point) const;
    eTip getOpenId() const { return openId; }
    // The views are made on the first call unless a frame's process made them.
    cBlockingTip* getTipView(Engine::Int _index);
    // Makes the two tip views unless they are there.
    void prepareViews();
    Engine::Bool hasTipViews() const { return !views.empty(); }
    const sTipInfo& getTipInfo(const eTip _tip) const { return tips[_tip]; }
    Engine::Float getPauseTimer() const { return pauseTimer; }
    Engine::Float getShowDelay() const { return showDelay; }
    const Engine::Vector2& getScreenCentre() const { return screenCentre; }

    // The names of the tips in data, by `eTip`.
    static const char* const tipNames[TIP_COUNT];

private:
    // Marks the tip done and stores the flag with the player.
    void markDone(const eTip _tip);

    sTipInfo tips[TIP_COUNT];
    Engine::Bool done[TIP_COUNT] = {};
    iTip* openTip = nullptr;
    eTip openId = TIP_COUNT;
    std::map<Engine::Int, cBlockingTip*> views;
    Engine::Float pauseTimer = 0.0f;
    Engine::Float showDelay = 3.0f;
    Engine::cPicture* arrow = nullptr;
    Engine::Float arrowAnimSpeed = 1.0f;
    Engine::Float arrowAnimDistance = 0.0f;
    Engine::Float arrowTargetDistance = 40.0f;
    Engine::Float arrowShowDelay = 1.0f;
    Engine::Vector2 screenCentre;
    // The player closed the possible-move tip: it waits for a move of theirs.
    Engine::Bool moveTipDeclined = false;
    // Set while `hideTip` closes the open tip: that close is not the player's.
    Engine::Bool hidingTip = false;
    // The frame in which `clear` last restarted the pause (none yet: no frame
    // has that number): that frame's time, and the loop's rest before it, went
    // by before the restart.
    Engine::UInt pauseRestartFrame = std::numeric_limits<Engine::UInt>::max();
};
