#pragma once
// The selection cursor: a picture that sits on the selected piece. This is its
// shell: built under the board, configured from the board's "Cursor" element and
// put back under the board, hidden, by `clear`.

#include "Effects/cDynamicControl.h"

#include "engine/Ui/cPicture.h"
#include "engine/util/cSingleton.h"

class cCursor : public cDynamicControl<Engine::cPicture>, public Engine::cSingleton<cCursor> {
public:
    using PARENT_CLASS = cDynamicControl<Engine::cPicture>;
    using Engine::cSingleton<cCursor>::getInstance;

    // `_board` is also the view `clear` returns the cursor to.
    explicit cCursor(Engine::cView* _board);
    ~cCursor() noexcept override;
    void loadXML(Engine::iXML* xml_doc) override;

    // Back under the board and hidden at once.
    virtual void clear();

    const Engine::Float& getShowTime() const { return showTime; }
    const Engine::Float& getHideTime() const { return hideTime; }

private:
    Engine::cView* board;
    Engine::Float showTime = 1.0f;
    Engine::Float hideTime = 1.0f;
};
