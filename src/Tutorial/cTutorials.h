#pragma once
// The tutorial manager. For now a stand-in that never shows a tip: every
// question is answered "no" and every request is ignored.

#include "Tutorial/eTip.h"
#include "engine/util/Vector.h"
#include "engine/util/cRect.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cView;
}
class cItem;

class cTutorials : public Engine::cSingleton<cTutorials> {
public:
    explicit cTutorials(Engine::cView* _parent = nullptr);
    ~cTutorials() override;

    void updateTutorial();
    Engine::Bool isPossible(const eTip _tip) const;
    // At a screen position, optionally inside a rectangle, under a parent view or following an item.
    Engine::Bool tryShowTip(const Engine::Vector2& _position, const Engine::cRect& _rect, const eTip _tip,
                            Engine::cView* _parent = nullptr, cItem* _item = nullptr);
    // At a board item; (-1, -1) stands for the item's own position.
    Engine::Bool tryShowTip(const eTip _tip, cItem* _item, const Engine::Vector2& _position, const Engine::Bool _reshow);
    void clear();
    void hideTip(const eTip _type, const Engine::Bool _force_hide);
    void complete(const eTip _tip);
    void process();
};
