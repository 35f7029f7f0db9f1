#pragma once
// Snake matches built by hand on a headless board of items, as the snakes will
// build them: the path's pieces as nodes joined forward, the first path piece
// fixed as first node, the snake's colour and level. The bursts and strips
// they start are read back from the effect registry's root.

#include "unit/Game/ItemFixture.h"

#include "Game/Board/Effects/cScaleEffect.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"

#include "engine/Ui/cPyroEffect.h"

#include <algorithm>
#include <utility>

namespace SnakeTest {

using namespace ItemTest;

class SnakeMatchFixture : public ItemFixture {
protected:
    SnakeMatchFixture()
    {
        // The colour-and-level id differs in its live time: a burst taking it would show.
        document += "<SimpleMatch0><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/></SimpleMatch0>\n"
                    "<SimpleMatch3><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.5\"/></SimpleMatch3>\n"
                    "<SimpleMatch30><Pyro pyro_file=\"fx/spark.pyro\" LiveTime=\"0.9\"/></SimpleMatch30>\n"
                    "<ElectroSnakeLightning size=\"60,20\" Length=\"0.2\" DeathDelay=\"0.1\" DeathLength=\"0.2\"/>\n";
    }
    void SetUp() override
    {
        ItemFixture::SetUp();
        plain = prototype("Plain");
        blue = prototype("Blue");
    }

    // The pieces on the cells, in path order, as the match's nodes joined forward.
    template <class M>
    M* along(M* _match, cItem* _snake, const std::vector<std::pair<UInt, UInt>>& _cells, UInt _level = 0)
    {
        path.clear();
        for (const auto& [col, row] : _cells) {
            path.push_back(place(plain, col, row));
            _match->addNode(path.back());
            if (path.size() > 1) {
                cItem* from = path[path.size() - 2];
                const Vector2 step = path.back()->getPosition() - from->getPosition();
                _match->addArc(from, path.back(), cCell::getDirection(step));
            }
        }
        _match->setFirstNode(path.front());
        _match->setDragon(_snake);
        _match->setLevel(_level);
        _match->setFirstNodeFixed(true);
        _match->analyze();
        return _match;
    }
    // Cells (c, 0) for c from `_first` on.
    static std::vector<std::pair<UInt, UInt>> row(UInt _first, UInt _count)
    {
        std::vector<std::pair<UInt, UInt>> cells;
        for (UInt c = _first; c < _first + _count; ++c)
            cells.push_back({c, 0});
        return cells;
    }
    // The delay a match gave the piece's destruction.
    Float eatenAfter(const cItem* _item) const { return _item->getDestroyDelay() - plain->getDestroyDelay(); }
    // The live times and start delays of the bursts started, in the order of their delays.
    std::vector<std::pair<Float, Float>> bursts() const
    {
        std::vector<std::pair<Float, Float>> found;
        for (cView* child : registry->getRootView()->getChildren())
            if (auto* burst = dynamic_cast<cSimpleMatchEffect*>(child))
                if (child->isVisible())
                    found.push_back({burst->getPyro()->getStartDelay(), burst->getPyro()->getLiveTime()});
        std::sort(found.begin(), found.end());
        return found;
    }
    // Throws away every effect the match started.
    void clearEffects()
    {
        for (cView* child : cView::CHILDREN(registry->getRootView()->getChildren()))
            if (child->isVisible())
                discard(child);
        cScavenger::freeAll();
    }
    std::vector<cScaleEffect*> strips() const
    {
        std::vector<cScaleEffect*> found;
        for (cView* child : registry->getRootView()->getChildren())
            if (auto* strip = dynamic_cast<cScaleEffect*>(child))
                if (child != registry->getPrototype("ElectroSnakeLightning"))
                    found.push_back(strip);
        return found;
    }

    cItem* plain = nullptr;
    cItem* blue = nullptr;
    std::vector<cItem*> path;
};

} // namespace SnakeTest
