#pragma once
// The selection cursor: a picture that sits on the selected piece. It fades in
// on the piece it is put on and, when the selection ends, fades out and goes
// back under the board, hidden. One exists at a time.

#include "Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"
#include "engine/util/cSingleton.h"

class cItem;

class cCursor : public cDynamicControl<Engine::cPicture>, public Engine::cSingleton<cCursor> {
public:
    using PARENT_CLASS = cDynamicControl<Engine::cPicture>;
    using Engine::cSingleton<cCursor>::getInstance;

    // `_board` is also the view the cursor returns to while no board exists.
    explicit cCursor(Engine::cView* _board);
    ~cCursor() noexcept override;
    // The dynamic picture's keys, "ShowTime" and "HideTime" (seconds).
    void loadXML(Engine::iXML* xml_doc) override;

    // On the piece, fading in from nothing over the show time; a fade-out
    // still under way no longer hides it.
    virtual void selectItem(cItem* _item);
    // Fades out over the hide time scaled by the current alpha, then `onHide`.
    virtual void deselect();
    // Back under the board and hidden at once.
    virtual void clear();

    // End of the fade-out: back under the board, hidden.
    static void onHide(PARENT_CLASS* _self);

    const Engine::Float& getShowTime() const { return showTime; }
    const Engine::Float& getHideTime() const { return hideTime; }

private:
    // The board when one exists, else the view given at construction.
    Engine::cView* home() const;

    Engine::cView* board;
    Engine::Float showTime = 1.0f;
    Engine::Float hideTime = 1.0f;
};
