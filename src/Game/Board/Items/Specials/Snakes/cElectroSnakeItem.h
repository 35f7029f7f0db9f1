#pragma once
// The electro snake: it does not move itself but sends a spark along the path
// over pieces of its two colours, laying a bolt (a tail on each walked piece
// and a bridge to the next) behind it and taking the bolts back when the path
// is walked back. Released, the walked trail becomes its lightning match,
// which counts one move.

#include "Game/Board/Items/Specials/Snakes/cSnakeItem.h"

#include "Effects/cDynamicControl.h"

#include <vector>

namespace Engine {
class cPyroEffect;
}

class cElectroSnakeItem : public cSnakeItem {
public:
    using cSpark = cDynamicControl<Engine::cPyroEffect>;

    explicit cElectroSnakeItem(Engine::cView* _parent);
    // A board piece: no spark or bolts yet, and a drag sound of its own.
    cElectroSnakeItem(const cElectroSnakeItem& _item);
    ~cElectroSnakeItem() noexcept override;

    // As a snake; what it leaves on the board answers for itself.
    Engine::Float restFor() const override;
    void loadXML(Engine::iXML* xml_doc) override;
    void checkTutorialShow() override;
    void forceFree() override;
    cElectroSnakeItem* clone() override;
    void reshowTutorial() override;
    void waitNext() override;
    Engine::Bool canCreepOn(const cItem& _item) override;
    void matchSelected() override;

    static void onBoltMoved(cSpark* _cursor);
    static void onBoltBackMoved(cSpark* _cursor);

    cSpark* getCursor() const { return cursor; }
    using BoltRef = Engine::cViewRef<Engine::cPyroEffect>;
    // The bolts go with the pieces they hang from: held by reference.
    const std::vector<BoltRef>& getBolts() const { return bolts; }
    cItem* getCurrentItem() const { return currentItem.get(); }
    Engine::Float getCursorSpeed() const { return cursorSpeed; }

protected:
    static Engine::Bool taskWaitProc(void* _data);
    static void taskWaitEnd(void* _data);

    void createBolt();
    void deleteBolt();
    // The next step of the spark once the wait ends.
    void stepOn();
    // The turn ends without a match: spark gone, snake free again.
    void endQuietly();
    // Sends the spark to the item's cell, or runs the arrival at once without a spark.
    void sendCursor(const ItemRef& _item, void (*_arrived)(cSpark*));

    cSpark* cursor = nullptr;
    std::vector<BoltRef> bolts;
    ItemRef previousItem;
    ItemRef currentItem;
    BoltRef firstTail;
    Engine::Float cursorSpeed = 1000.0f;
};
