#pragma once
// A price on a button, read one way everywhere in the shop: the number with
// its star after it, and before them the picture of what the price buys where
// the button has one (the house to build first). The group is centred on the
// button and each part stands inside it. The button keeps its caption where
// the tag puts it only with "UseTextPosition" set in its layout.

#include "engine/Ui/cPicture.h"

namespace Engine {
class cTextAnimButton;
class iXML;
} // namespace Engine

class cPriceTag {
public:
    // Makes the star under the button from the node's child "Star" (with its
    // "StarGap" before it); without that child the price has no star.
    void attach(Engine::cTextAnimButton* _button, Engine::iXML* _node);
    // A picture under the button that stands before the number, when shown.
    void setPicture(Engine::cPicture* _picture) { picture = _picture; }
    // The number, then the group laid out anew.
    void show(const Engine::WString& _number);
    void layOut();

    Engine::cPicture* getStar() const { return star; }

private:
    Engine::cTextAnimButton* button = nullptr;
    Engine::cPicture* star = nullptr;
    Engine::cPicture* picture = nullptr;
    Engine::Float gap = 4.0f;
};
