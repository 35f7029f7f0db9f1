#pragma once
// The piece that drags its whole row or column: pressed and pulled more than
// 20 pixels, it takes the line through its cell along the dominant axis of the
// pull, and the line slides with the cursor as a closed loop (a piece pushed
// over one end comes in at the other, a wrap picture showing the crossing).
// On release the slide is rounded to whole cells; the pieces keep their new
// cells when the slide made a match (or the upgrade is 2 or more, which costs a
// move), else they glide back. At rest the line's matches go to the matcher.

#include "Game/Board/Items/cRollingItem.h"

#include "engine/Ui/cViewRef.h"

#include <map>
#include <vector>

namespace Engine {
class cPicture;
struct sSound;
} // namespace Engine

class cDragLineItem : public cRollingItem {
public:
    enum eDragState : Engine::UInt { DRAG_IDLE = 0, DRAG_HELD = 1, DRAG_SETTLING = 2 };

    struct sLineEntry {
        cItem* item = nullptr;
        // Its position minus the start position when the line was built.
        Engine::Vector2 startOffset;
        // 0 for the dragged piece, positive ahead, negative behind.
        Engine::Int index = 0;
    };

    explicit cDragLineItem(Engine::cView* _parent);
    // The direction and the glide speed; the pull sounds and pictures are the copy's own.
    cDragLineItem(const cDragLineItem& _item);
    ~cDragLineItem() noexcept override;

    void process() override;
    // Moving while its line is held or glides; at rest, the rolling piece's
    // rest, or the moment a pull sound left playing is stopped.
    Engine::Float restFor() const override;
    // The rolling piece's keys, "backSpeed" and the "HighlightLine" picture.
    void loadXML(Engine::iXML* xml_doc) override;
    void unclicked() override;
    void clicked() override;
    void checkTutorialShow() override;
    void forceFree() override;
    using cRollingItem::move;
    void move() override;
    void afterMoved() override;
    void afterInertionMove() override;
    cDragLineItem* clone() override;
    void reshowTutorial() override;
    void release() override;

    // Takes the line through the item's cell in the direction; false (with the
    // pieces nudged and the stoppers leaping) when it cannot stand.
    Engine::Bool buildLine(eCellDirection _direction);
    void stopingDrag();
    // A line piece makes a match where it stands now.
    Engine::Bool checkLineMatch();
    void finishReturned();
    // Hands the line's matches to the matcher and lets its pieces go.
    void clearLine();

    static Engine::Bool drag(void* _data);
    static void taskDragEnd(void* _data);

    const std::vector<sLineEntry>& getLine() const { return line; }
    const std::map<Engine::Int, cCell*>& getLineCells() const { return cellsByIndex; }
    eCellDirection getDirection() const { return direction; }
    Engine::UInt getDragState() const { return state; }
    Engine::Float getOffset() const { return offset; }
    Engine::Float getTargetOffset() const { return targetOffset; }
    Engine::Float getBackSpeed() const { return backSpeed; }
    Engine::Float getForwardExtent() const { return forwardExtent; }
    Engine::Float getBackwardExtent() const { return backwardExtent; }
    Engine::Bool isForced() const { return forced; }
    Engine::cPicture* getWrapPicture() const { return wrapPicture; }
    Engine::cPicture* getHighlightPicture() const { return highlightPicture.get(); }
    Engine::sSound* getPullSound(Engine::UInt _index) const { return _index == 0 ? pullDown : pullUp; }

private:
    // Walks from the item's cell away in the direction, appending what it accepts.
    void walk(eCellDirection _direction, Engine::Int _sign, cItem*& _stopper, cCell*& _last, Engine::Bool& _failed);
    // The nearest free piece against the fall direction, sent into the empty cell.
    cItem* pull(cCell* _empty);
    Engine::Bool inLine(const cItem* _item) const;
    // A moving piece is stopped at once on its cell.
    static void snap(cItem* _item);
    void slideLine();
    void playPullSounds(Engine::Float _dt);
    void stopPullSounds();
    void setLineBusy(Engine::Bool _busy);
    // The board's step for the direction, of length 1.
    Engine::Vector2 unitOf(eCellDirection _direction) const;
    Engine::Float cellWidth() const;
    void hideHighlight();

    std::vector<sLineEntry> line;
    std::map<Engine::Int, cCell*> cellsByIndex;
    eCellDirection direction = cBasicCell::CELL_NONE;
    Engine::Vector2 unit;
    Engine::cPicture* wrapPicture = nullptr;
    // Lives under the board, which may delete it before the piece goes.
    Engine::cViewRef<Engine::cPicture> highlightPicture;
    Engine::Vector2 cursorPosition;
    Engine::Vector2 startPosition;
    Engine::sSound* pullDown = nullptr;
    Engine::sSound* pullUp = nullptr;
    Engine::Float offset = 0.0f;
    Engine::Float previousOffset = 0.0f;
    Engine::Float soundHold = 0.0f;
    Engine::Vector2 cursorStart;
    Engine::Float forwardExtent = 0.0f;
    Engine::Float backwardExtent = 0.0f;
    Engine::Int forwardCount = 0;
    Engine::Int backwardCount = 0;
    Engine::Float targetOffset = 0.0f;
    Engine::Float backSpeed = 100.0f;
    Engine::UInt state = DRAG_IDLE;
    Engine::Bool forced = false;
};
