// A program for the end-to-end tests: the shipped piece prototypes on a grid of
// 6 x 4 board cells (60 pixels each, the top left cell's corner at (220, 180),
// light and dark alternating from a light top left). Column c gets the piece
// of colour c in row c mod 2, above empty cells; the board's fall pass runs
// once a frame. It prints "ready" once the pieces are placed and "settled"
// once every piece rests on the bottom row, rolled to its front with its eyes
// closed again.
// Usage: item_probe -data FOLDER

#include "Common/cBalance.h"
#include "Common/cGameSounds.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Items/cRollingItem.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCellTable.h"

#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/xml/iXML.h"

#include "ProbeMain.h"

#include <memory>
#include <vector>

using namespace Engine;

namespace {

constexpr UInt kCols = 6, kRows = 4;
constexpr Float kLeft = 220.0f, kTop = 180.0f, kCell = 60.0f;

class ProbeTable : public cCellTable {
public:
    explicit ProbeTable(cView* _root) : root(_root) {}
    cBasicCell* cellConstructor() override { return new cCell(root, this); }

private:
    cView* root;
};

std::unique_ptr<cView> screen;
std::unique_ptr<ProbeTable> table;
std::vector<cRollingItem*> pieces;

// Runs the fall pass every frame and reports once everything rests.
class FallPass : public cView {
public:
    explicit FallPass(cView* _parent) : cView(_parent) {}
    void process() override
    {
        table->fall();
        if (settled)
            return;
        // At rest: on the bottom row, rolled to the front, the eyes closed again.
        for (cRollingItem* piece : pieces)
            if (piece->hasTask() || piece->isMoving() || !piece->isRestored() || piece->getEyesTarget()
                || piece->getEyesDelay() > 0.0f || !piece->getCell() || piece->getCell()->getRow() != kRows - 1)
                return;
        settled = true;
        say("settled");
    }

private:
    Bool settled = false;
};

Bool start(void*)
{
    new cEffectsManager();
    new cBalance();
    new cGameSounds();
    screen = std::make_unique<cView>(nullptr);
    screen->show();
    screen->enable();
    table = std::make_unique<ProbeTable>(screen.get());
    table->generateTable(kCols, kRows);
    for (cBasicCell* grid : table->getCells()) {
        cCell* cell = static_cast<cCell*>(grid);
        const Bool light = (grid->getCol() + grid->getRow()) % 2 == 0;
        cell->setPicture(String(light ? "textures/board/cells.atlas:cell_light" : "textures/board/cells.atlas:cell_dark"));
        cell->setSize(Vector2(kCell, kCell));
        cell->setRenderType(32);
        cell->setDeep(10.0f);
        cell->Engine::cControl::setPosition(
            Vector2(kLeft + kCell * (Float(grid->getCol()) + 0.5f), kTop + kCell * (Float(grid->getRow()) + 0.5f)));
        cell->show();
    }
    for (UInt c = 0; c < kCols; ++c) {
        cRollingItem* prototype = new cRollingItem(screen.get());
        prototype->loadXML(cResourceManager::getInstance()->getXML("game/board/items/item" + toString(Int(c)) + "0.xml"));
        prototype->hide();
        cRollingItem* piece = prototype->clone();
        cCell* cell = static_cast<cCell*>(table->getCell(c, c % 2));
        piece->setCell(cell);
        cell->setItem(piece);
        piece->setPositionBase(cell->Engine::cControl::getPosition());
        piece->show();
        piece->enable();
        pieces.push_back(piece);
    }
    FallPass* pass = new FallPass(screen.get());
    pass->show();
    pass->enable();
    say("ready");
    return true;
}

Bool stop(void*)
{
    table.reset();
    screen.reset();
    delete cGameSounds::getInstance();
    delete cBalance::getInstance();
    delete cEffectsManager::getInstance();
    return true;
}

} // namespace

int main(int argc, char** argv) { return runProbe(argc, argv, &start, &stop); }
