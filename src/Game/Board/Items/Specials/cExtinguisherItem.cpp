/*
 * A draggable piece that turns the COLOR_4 pieces around it into COLOR_0 when it is destroyed. A
 * press on the already selected piece arms it, and the release then hands it to the matcher as a
 * move or, failing that, schedules its destruction. On the first destroy, the matcher's pattern
 * for the piece's upgrade is walked around its cell, and recolor sends a water jet to each
 * suitable piece and schedules its replacement. silentExtingushe makes the same colour change
 * around a given cell at once, with no effects or sounds.
 */
#include "Game/Board/Items/Specials/cExtinguisherItem.h"
#include "Game/Board/Items/Specials/BoardEffects.h"

#include "Common/cGameSounds.h"
#include "Common/cMoveTask.h"
#include "Effects/cAnimatedControl.h"
#include "Effects/cEffectsManager.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Items/iItemHost.h"
#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/Matches/iScoringHost.h"
#include "Game/Board/cBoardPattern.h"
#include "Tutorial/cTutorials.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;
using namespace BoardEffects;

namespace {

using cWaterEffect = cAnimatedControl<cPyroEffect>;

// One reusable instance per name, so that a sound never overlaps itself.
constexpr Int kReusable = 2;
constexpr Float kDegrees = 57.29578f;

// A positive, finite time replaces the default; anything else keeps it (a zero
// flight time would leave the jet standing where it started).
void readTime(iXML* _node, const wchar_t* _name, Float& _value)
{
    // Read into a copy, so the member changes only once the value has passed the check; NaN,
    // infinity, zero and negative times leave it alone.
    Float read = _value;
    fromString((*_node)[_name], read);
    if (std::isfinite(read) && read > 0.0f)
        _value = read;
}

} // namespace

cExtinguisherItem::cExtinguisherItem(cView* _parent) : cDraggingItem(_parent) {}

// Unlike the drag state, which a copy starts afresh, armed and extinguished are carried over: a
// copy of a piece that has already extinguished will not do so again.
cExtinguisherItem::cExtinguisherItem(const cExtinguisherItem& _item)
    : cDraggingItem(_item),
      extinguished(_item.extinguished),
      armed(_item.armed),
      waterFlyTime(_item.waterFlyTime),
      replaceTime(_item.replaceTime)
{
}

cExtinguisherItem::~cExtinguisherItem() noexcept = default;

cExtinguisherItem* cExtinguisherItem::clone()
{
    ENGINE_TRY
        return new cExtinguisherItem(*this);
    ENGINE_CATCH("cExtinguisherItem* cExtinguisherItem::clone()")
}

Float cExtinguisherItem::restFor() const
{
    return restsAs(typeid(cExtinguisherItem)) ? draggingRest() : 0.0f;
}

void cExtinguisherItem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDraggingItem::loadXML(xml_doc);
        readTime(xml_doc, L"WaterFlyTime", waterFlyTime);
        readTime(xml_doc, L"ReplaceTime", replaceTime);
    ENGINE_CATCH("void cExtinguisherItem::loadXML( iXML* xml_doc )")
}

const Bool& cExtinguisherItem::isArmed() const { return armed; }

// Asks cItem::isIdle by name, passing over the dragging piece's override, and tests the drag and
// the arming itself.
Bool cExtinguisherItem::isReadyToDrag() const { return cItem::isIdle() && !isDragging() && !armed; }

void cExtinguisherItem::clicked()
{
    ENGINE_TRY
        // Only a press on the piece that is already selected arms it; the first
        // press selects it.
        if (isReadyToDrag() && isSelected() && !isHelpActive())
            armed = true;
        // Must come after the arming test: taking the press selects the piece and starts the drag,
        // so isReadyToDrag would then be false and the piece could not be armed.
        cDraggingItem::clicked();
    ENGINE_CATCH("void cExtinguisherItem::clicked()")
}

void cExtinguisherItem::unclicked()
{
    ENGINE_TRY
        cDraggingItem::unclicked();
        // A pull past the threshold has already deselected the piece in process, so letting go
        // after such a drag does not set it off.
        if (!isSelected() || !armed || !isValid())
            return;
        if (sendMoveMatch())
            return;
        // Reached only when no match could be sent. The burst is decoration and may be missing;
        // the piece is destroyed either way.
        if (cSimpleMatchEffect* burst = effect<cSimpleMatchEffect>("SimpleMatch" + toString(Int(itemColor())))) {
            underBoard(burst);
            burst->setPosition(getPosition());
            burst->startEffect();
        }
        scheduleDestroy(0.0f);
    ENGINE_CATCH("void cExtinguisherItem::unclicked()")
}

void cExtinguisherItem::destroy()
{
    ENGINE_TRY
        if (!extinguished) {
            // Set before the pattern is walked, so a repeated destroy cannot extinguish twice.
            extinguished = true;
            if (cMatcher* matcher = cMatcher::exists() ? cMatcher::getInstance() : nullptr)
                extinguish(matcher->getExtinguisherPattern(getUpgrade()));
        }
        // Comes last because extinguish needs the piece's cell and position as the centre of the
        // pattern. Without a matcher the pattern is skipped, but the piece is still destroyed.
        cDraggingItem::destroy();
    ENGINE_CATCH("void cExtinguisherItem::destroy()")
}

void cExtinguisherItem::extinguish(const cBoardPattern& _pattern)
{
    ENGINE_TRY
        cCell* own = getCell();
        if (!own || !own->getTable())
            return;
        // The qualified call takes the cell's place in the table, which is what forEachPoint
        // counts from. The piece itself travels as the data pointer, and OnPattern casts it back.
        const Point2& place = own->cBasicCell::getPosition();
        _pattern.forEachPoint(own->getTable(), cPoint2{Int(place.x), Int(place.y)}, &cExtinguisherItem::OnPattern,
                              this, nullptr);
    ENGINE_CATCH("void cExtinguisherItem::extinguish( const cBoardPattern& _pattern )")
}

void cExtinguisherItem::OnPattern(cBasicCell* _founded_cell, void* _data, void*)
{
    ENGINE_TRY
        if (!_founded_cell || !_data)
            return;
        cItem* item = dynamic_cast<cItem*>(_founded_cell->getItem());
        if (item && item->isValid())
            static_cast<cExtinguisherItem*>(_data)->recolor(*item);
    ENGINE_CATCH("void cExtinguisherItem::OnPattern( cCell * founded_cell, void* data )")
}

// Busy pieces, other colours and levels above or below LEVEL_0 are left as they are. recolor asks
// this before starting any effect, so a refused piece gets no jet either.
Bool cExtinguisherItem::canRecolor(cItem& _item)
{
    return _item.isValid() && !_item.isBusy() && _item.getLevel() == LEVEL_0 && _item.cBasicItem::getColor() == COLOR_4;
}

Float cExtinguisherItem::jetAngle(const Vector2& _offset)
{
    // atan2 in place of an arc cosine signed by the vertical offset: that form
    // gave 0 for a target level on the left as well as on the right (and no
    // number for a target on the extinguisher itself). Straight left is 180.
    if (_offset.x == 0.0f && _offset.y == 0.0f)
        return 0.0f;
    // The result runs from -180 to 180 degrees: an offset of (10, 10) gives 45, (0, -10) gives -90
    // and (-10, 0) gives 180.
    return std::atan2(_offset.y, _offset.x) * kDegrees;
}

void cExtinguisherItem::recolor(cItem& _item)
{
    ENGINE_TRY
        if (!canRecolor(_item))
            return;
        const Vector2 from = getPosition();
        const Vector2 to = _item.getPosition();

        // Each effect may be missing, and the replacement below is scheduled regardless, so the
        // outcome on the board does not depend on the visuals.
        if (cWaterEffect* water = effect<cWaterEffect>("ExtinguisherWater")) {
            underBoard(water);
            water->setAngle(jetAngle(to - from));
            water->setPosition(from);
            water->start(true, 0.0f, nullptr, nullptr);
            cMoveTask* flight = new cMoveTask(water);
            flight->setFrom(from)->setTo(to)->setTime(waterFlyTime);
            water->startAnimation(flight);
        }

        cGameSounds* sounds = cGameSounds::exists() ? cGameSounds::getInstance() : nullptr;
        if (cPyroEffect* steam = effect<cPyroEffect>("ExtinguisherSteam")) {
            underBoard(steam);
            steam->setPosition(to);
            steam->start(true, 0.0f, nullptr, nullptr);
            // Delayed by the steam's own start delay, so that sound and picture begin together.
            if (sounds)
                sounds->playDelayed("BonusBlueExp", steam->getStartDelay(), kReusable);
        }
        // recolor runs once for each piece hit, so this sound is started only if it is not already
        // playing.
        if (sounds)
            sounds->playIfNotPlaying("BonusBlueExpReady", 0, kReusable);

        // Level, prize and block are passed through unchanged, so only the colour differs. The
        // wait is replaceTime, which is independent of waterFlyTime: changing one in the XML does
        // not shift the other, and the colour change may drift from the jet's arrival.
        _item.scheduleReplace(COLOR_0, _item.getLevel(), _item.getPrize(), _item.getBlock(), replaceTime);
    ENGINE_CATCH("void cExtinguisherItem::recolor( cItem& item )")
}

// Passes no data pointer, since OnSilentPattern needs no extinguisher piece to work from. A null
// cell or one outside a table does nothing.
void cExtinguisherItem::silentExtingushe(const cBoardPattern& _pattern, cBasicCell* _cell)
{
    ENGINE_TRY
        if (!_cell || !_cell->getTable())
            return;
        const Point2& place = _cell->getPosition();
        _pattern.forEachPoint(_cell->getTable(), cPoint2{Int(place.x), Int(place.y)},
                              &cExtinguisherItem::OnSilentPattern, nullptr, nullptr);
    ENGINE_CATCH("void cExtinguisherItem::silentExtingushe( const cBoardPattern& _pattern, cBasicCell* _cell )")
}

void cExtinguisherItem::OnSilentPattern(cBasicCell* _founded_cell, void*, void*)
{
    ENGINE_TRY
        cBasicItem* item = _founded_cell ? _founded_cell->getItem() : nullptr;
        // Tests the level and colour as canRecolor does, but not whether the piece is busy. Plain
        // cBasicItem pieces are accepted too; the leaving test below applies only to those that
        // are cItem.
        if (!item || item->getLevel() != LEVEL_0 || item->getColor() != COLOR_4)
            return;
        // A piece already on its way out has no cell left to hand over.
        if (const cItem* piece = dynamic_cast<const cItem*>(item))
            if (piece->isLeaving())
                return;
        const eItemLevel level = item->getLevel();
        const eItemPrize prize = item->getPrize();
        const eItemBlock block = item->getBlock();
        item->replaceBy(COLOR_0, level, prize, block);
    ENGINE_CATCH("void cExtinguisherItem::OnSilentPattern( cBasicCell * founded_cell, void* data )")
}

void cExtinguisherItem::checkTutorialShow()
{
    ENGINE_TRY
        cDraggingItem::checkTutorialShow();
        cTutorials* tutorials = cTutorials::getInstance();
        // Offered only while the piece could be dragged and the tip is possible; reshowTutorial
        // asks for the same tip without either condition.
        if (tutorials && isReadyToDrag() && tutorials->isPossible(Tip_QUENCHER_ELEMENT))
            tutorials->tryShowTip(Tip_QUENCHER_ELEMENT, this, Vector2(-1.0f, -1.0f), false);
    ENGINE_CATCH("void cExtinguisherItem::checkTutorialShow()")
}

void cExtinguisherItem::reshowTutorial()
{
    ENGINE_TRY
        cDraggingItem::reshowTutorial();
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->tryShowTip(Tip_QUENCHER_ELEMENT, this, Vector2(-1.0f, -1.0f), true);
    ENGINE_CATCH("void cExtinguisherItem::reshowTutorial()")
}
