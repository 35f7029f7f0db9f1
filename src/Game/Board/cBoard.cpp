/*
 * Brings a level's board to life from its document and takes it down again. The constructor makes
 * the matcher, the cursor and the hosts, then loadXML reads the settings, prepares the cell
 * prototype, lays out the grid and builds the piece, blocker and prize prototypes, in that order,
 * since each cell is copied from the cell prototype. Optional kinds leave an empty slot, while a
 * missing required part throws and undoes the process-wide pieces. The setters that change what a
 * pass of play can find wake a resting board, and saving and loading are handed to the board
 * record.
 */
#include "Game/Board/cBoard.h"

#include "Game/Board/BoardFlags.h"
#include "Game/Board/BoardRecord.h"
#include "Game/Board/Effects/cFlyTextEffect.h"
#include "Game/Board/Effects/cScaleEffect.h"
#include "Game/Board/Effects/cSimpleMatchEffect.h"
#include "Game/Board/Items/Specials/ItemClassTable.h"
#include "Game/Board/Effects/cBombEffect.h"
#include "Game/Board/Items/Prizes/cCrystalPrize.h"
#include "Game/Board/Items/Prizes/cKeyPrize.h"
#include "Game/Board/Items/Prizes/cPrize.h"
#include "Game/Board/Items/cCagedItem.h"
#include "Game/Board/Items/cInformalItem.h"
#include "Game/Board/Items/cItem.h"
#include "Game/Board/Items/cLockedItem.h"
#include "Game/Board/Matches/cMatcher.h"
#include "Game/Board/cBoardHosts.h"
#include "Game/Board/cCell.h"
#include "Game/Board/cCursor.h"
#include "Game/cLevelLinks.h"

#include "Common/cPlayer.h"
#include "Effects/cComboHighlightEffect.h"
#include "Effects/cEffectsManager.h"

#include "engine/Ui/cPyroEffect.h"
#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/util/Conversions.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

template <class T>
void readAttribute(iXML* _node, const wchar_t* _name, T& _value)
{
    fromString((*_node)[_name], _value);
}

// The longest side of the grid: every cell is a view with its pieces.
constexpr UInt kMaxSide = 32;
// The longest wait, in seconds, the board's timers take from the document.
constexpr Float kMaxPeriod = 600.0f;

// cols and rows have no default: a grid of an unknown size cannot be built.
UInt readRequiredCount(iXML* _node, const wchar_t* _name, const char* _missing)
{
    // Starts at 0 so that an absent count and a written 0 both end in the "not found" message;
    // what remains must lie in 1 to 32, so 33 columns are refused.
    UInt value = 0;
    readAttribute(_node, _name, value);
    if (value == 0)
        throw String(_missing);
    DocumentNumbers::refuseOutside(value, 1, kMaxSide, wideToNarrow(_name));
    return value;
}

iXML* document(const String& _path)
{
    // Null without a resource manager; for the board's own document loadXML turns that into an
    // error, while an optional prototype is then left out.
    return cResourceManager::exists() ? cResourceManager::getInstance()->getXML(_path) : nullptr;
}

// A piece document must make a piece that a player sees and that moves: one
// without a face picture, a size or its "Enable" switch would leave the board
// unfilled (a disabled piece never falls) with nothing said.
void refuseNoPiece(iXML* _document, const String& _path)
{
    iXML* face = nullptr;
    if (!_document->get("Face", face) || !face || (*face)[L"Picture"].empty())
        throw String(_path + " makes no piece: no Face picture!");
    Vector2 size(0.0f, 0.0f);
    readAttribute(_document, L"size", size);
    // Written as a negated test so that a size that is not a number is refused too, along with
    // zero and negative sides.
    if (!(size.x > 0.0f && size.y > 0.0f))
        throw String(_path + " makes no piece: no size!");
    Bool enabled = false;
    readAttribute(_document, L"Enable", enabled);
    if (!enabled)
        throw String(_path + " makes no piece: not enabled!");
}

// The blocker and prize documents are optional: a board without them has no
// blockers or prizes of that kind, which the filling then never plans.
template <class T>
T* loadOptionalProto(cView* _board, const String& _path)
{
    // The file is looked for first, under its lower-case path, so that an absent optional document
    // is never requested from the resource manager.
    const Bool present = cFileManager::exists() && cFileManager::getInstance()->isExist(toLowerAscii(_path));
    iXML* xml = present ? document(_path) : nullptr;
    if (!xml || !xml->isValid()) {
        sysLog("Board: " + _path + " not found, its kind is not used.");
        return nullptr;
    }
    T* proto = new T(_board);
    proto->loadXML(xml);
    proto->hide();
    return proto;
}

} // namespace

cBoard::cBoard(cView* _parent) : cBorder(_parent)
{
    ENGINE_TRY
        // The rest is process-wide: a new board has not come to it yet.
        stirBoard();
        // The result is not kept: the matcher is a singleton, reached through exists and
        // getInstance. It is made before the try block, because if its own constructor throws
        // there is nothing yet to undo.
        new cMatcher();
        try {
            cursor = new cCursor(this);
            hosts = std::make_unique<cBoardHosts>(this);
            loadXML(document(kDocument));
        } catch (...) {
            // A board that failed to build leaves nothing behind for the next one:
            // the matcher and the hosts are process-wide.
            hosts.reset();
            // The destructor does not run for an object whose constructor threw, so the matcher
            // has to be deleted here, after the hosts as in the destructor.
            if (cMatcher::exists())
                delete cMatcher::getInstance();
            itemRegistry.clear();
            throw;
        }
    ENGINE_CATCH("cBoard::cBoard(cView* _parent)")
}

cBoard::~cBoard() noexcept
{
    // An exception leaving a noexcept destructor would end the program, so the whole teardown runs
    // inside this wrapper.
    sysLogFailuresOf([this] {
        ENGINE_TRY
            hosts.reset();
            if (cMatcher::exists())
                delete cMatcher::getInstance();
            availableColors.clear();
            clearAll();
            clearAnimations();
            // The animation list owns the slide, so once the list is cleared the pointer is only
            // dropped. The task below belongs to the board and is deleted.
            slideTask = nullptr;
            if (task) {
                delete task;
                task = nullptr;
            }
            // The registry is static and outlives the board; entries left in it would be dangling
            // pointers for the next one.
            itemRegistry.clear();
            restTipPieces.clear();
            selectedItem = nullptr;
            hintedItem = nullptr;
            stirBoard();
        ENGINE_CATCH("cBoard::~cBoard()")
    });
}

void cBoard::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        if (!xml_doc)
            throw String("Board document not found!");
        cBorder::loadXML(xml_doc);
        DocumentNumbers::readWithin(xml_doc, L"ShowingTime", ShowingTime, 0.0f, 10.0f, "Board");
        readAttribute(xml_doc, L"diagonal", diagonal);
        readAttribute(xml_doc, L"AutoMatchEnable", AutoMatchEnable);
        DocumentNumbers::readWithin(xml_doc, L"AutoMatchPeriod", AutoMatchPeriod, 0.0f, kMaxPeriod, "Board");
        DocumentNumbers::readWithin(xml_doc, L"MoveHintPeriod", MoveHintPeriod, 0.0f, kMaxPeriod, "Board");
        readAttribute(xml_doc, L"ExitPanelOffset", ExitPanelOffset);
        readAttribute(xml_doc, L"CrystalPullMatches", CrystalPullMatches);
        readAttribute(xml_doc, L"CrystalPullRandFactor", CrystalPullRandFactor);
        readAttribute(xml_doc, L"CrystalCreateRandFactor", CrystalCreateRandFactor);
        readAttribute(xml_doc, L"delta", delta);
        // Read into locals, because the grid can only be generated further down, once the cell
        // prototype is ready.
        const UInt fileCols = readRequiredCount(xml_doc, L"cols", "cols not found!");
        const UInt fileRows = readRequiredCount(xml_doc, L"rows", "rows not found!");
        DocumentNumbers::readWithin(xml_doc, L"CalFallDelay", CalFallDelay, 0.0f, 1.0f, "Board");

        // Half a step from a cell's centre towards a neighbour, so delta must be read before this.
        // With a delta of 60 by 40, a diagonal board gets (-30, -20) and (30, -20), a straight one
        // (0, -20) and (30, 0). Only the first two slots are written here.
        if (diagonal) {
            bindOffsets[0] = Vector2(-delta.x * 0.5f, -delta.y * 0.5f);
            bindOffsets[1] = Vector2(delta.x * 0.5f, -delta.y * 0.5f);
        } else {
            bindOffsets[0] = Vector2(0.0f, -delta.y * 0.5f);
            bindOffsets[1] = Vector2(delta.x * 0.5f, 0.0f);
        }

        iXML* child = nullptr;
        // The cursor is hidden whether or not the document describes it, as nothing is selected
        // yet.
        if (cursor) {
            if (xml_doc->get("Cursor", child))
                cursor->loadXML(child);
            cursor->hide();
        }

        cellProto = new cCell(this, this);
        if (cPlayer::exists()) {
            const Int backIndex = cLevelLinks::getLevelBackIndex ? cLevelLinks::getLevelBackIndex() : 0;
            const String indexed = "CellProto" + toString(backIndex);
            // The numbered entry wins and the plain one is the fallback: with back index 3,
            // "CellProto3" is tried before "CellProto". Without a level to ask, the index is 0. If
            // neither entry exists the board is refused.
            if (xml_doc->get(indexed, child) || xml_doc->get("CellProto", child))
                cellProto->loadXML(child);
            else
                throw indexed + "or CellProto not found!";
        }
        cellProto->hide();
        // The flag is added to the bits the document gave, before the grid is generated, because
        // cellConstructor copies the prototype as it stands.
        cellProto->setRenderType(cellProto->getRenderType() | 4u);

        generateTable(fileCols, fileRows);
        updateCells();

        buildItemPrototypes();

        // Slot 0 stays null in both arrays, so asking for the prototype of block or prize 0 gives
        // none. Slots 2 and 3 share a class and differ only by their documents.
        blockerProtos[1] = loadOptionalProto<cLockedItem>(this, "Game/Board/Items/Blockers/blocker1.xml");
        blockerProtos[2] = loadOptionalProto<cCagedItem>(this, "Game/Board/Items/Blockers/blocker2.xml");
        blockerProtos[3] = loadOptionalProto<cCagedItem>(this, "Game/Board/Items/Blockers/blocker3.xml");
        blockerProtos[4] = loadOptionalProto<cInformalItem>(this, "Game/Board/Items/Blockers/blocker4.xml");
        prizeProtos[1] = loadOptionalProto<cCrystalPrize>(this, "Game/Board/Items/Prizes/prize1.xml");
        prizeProtos[2] = loadOptionalProto<cKeyPrize>(this, "Game/Board/Items/Prizes/prize2.xml");

        // Drops whatever was registered while the prototypes were made, so that the play loop does
        // not treat them as pieces on the board.
        itemRegistry.clear();
    ENGINE_CATCH("void cBoard::loadXML( iXML * xml_doc )")
}

// Works in two passes over six colours and three levels: the first makes a prototype for each
// piece the player owns and sets its upgrade, the second loads the documents into them. Slots of
// pieces not owned stay null, and createItem and the getters rely on that.
void cBoard::buildItemPrototypes()
{
    if (!cPlayer::exists())
        throw String("Board needs a player!");
    cPlayer* player = cPlayer::getInstance();
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l) {
            if (!player->isItemAvailable(c, l))
                continue;
            cItem* proto = makeItemPrototype(this, eItemColor(c), eItemLevel(l));
            proto->setUpgrade(player->getItemUpgrade(c, l));
            itemProtos[c][l] = proto;
            // Only an owned lowest level makes a colour playable. A player with colour 2 at level
            // 1 but not at level 0 gets that prototype, yet colour 2 is not listed; if no colour
            // is listed the board is refused.
            if (l == 0)
                availableColors.push_back(eItemColor(c));
        }
    if (availableColors.empty())
        throw String("Board has no colour to play!");

    cEffectsManager* effects = cEffectsManager::exists() ? cEffectsManager::getInstance() : nullptr;
    for (UInt c = 0; c < 6; ++c)
        for (UInt l = 0; l < 3; ++l) {
            cItem* proto = itemProtos[c][l];
            if (!proto)
                continue;
            // Colour first, then level: colour 2 at level 1 reads item21.xml.
            const String path = "Game/Board/Items/item" + toString(c) + toString(l) + ".xml";
            iXML* xml = document(path);
            refuseNoPiece(xml, path);
            // The slot is the piece's colour and level unless its document names
            // them; one that names others would fill the slot with the wrong pieces
            // (a saved level would then come back as another board).
            cBasicItem& piece = *proto;
            piece.setColor(eItemColor(c));
            piece.setLevel(eItemLevel(l));
            proto->loadXML(xml);
            if (piece.getColor() != eItemColor(c) || piece.getLevel() != eItemLevel(l))
                throw path + " makes a piece of another colour or level!";
            proto->hide();
            proto->setRenderType(proto->getRenderType() | 8u);
            if (effects) {
                // These names depend on the colour alone, so a colour owned at three levels asks
                // for the same four effects three times.
                const String digit = toString(c);
                effects->prepareEffect<cSimpleMatchEffect>("SimpleMatch" + digit);
                effects->prepareEffect<cComboHighlightEffect>("TouchItem" + digit);
                effects->prepareEffect<cPyroEffect>("MatchWave" + digit);
                effects->prepareEffect<cScaleEffect>("MatchWaveCore" + digit);
            }
        }
    if (effects) {
        effects->prepareEffect<cBombEffect>("BombEffect");
        effects->prepareEffect<cPyroEffect>("DragonTail");
        effects->prepareEffect<cPyroEffect>("DragonTailMirror");
        effects->prepareEffect<cFlyTextEffect>("FlyTextEffect");
    }
}

Vector2 cBoard::getCellSize() const { return cellProto ? cellProto->getSize() : Vector2(); }

// A direction of 4 or more, such as CELL_NONE, throws here instead of reading past the array.
const Vector2& cBoard::getBindOffset(const eCellDirection& _direction) const { return bindOffsets.at(_direction); }

cItem* cBoard::getItemProto(const eItemColor& _color, const eItemLevel& _level) const
{
    // Null has two meanings for the caller: a colour or level outside the table, or a piece the
    // player does not own.
    return _color < 6 && _level < 3 ? itemProtos[_color][_level] : nullptr;
}

cItem* cBoard::getBlockerProto(const eItemBlock& _block) const { return _block < 5 ? blockerProtos[_block] : nullptr; }

cPrize* cBoard::getPrizeProto(const eItemPrize& _prize) const { return _prize < 3 ? prizeProtos[_prize] : nullptr; }

Bool cBoard::isColorDone(const eItemColor& _color) const { return _color < 6 && colorsDone[_color]; }

void cBoard::clearColorsDone() { colorsDone.fill(false); }

// All three answer false in NOT_STARTED, the state a new board begins in, so none of them is
// simply the opposite of another.
Bool cBoard::isWaiting() { return state == WAITING; }
Bool cBoard::isFinished() { return state == FINISHED; }
Bool cBoard::isPlaying() { return state == PLAYING; }
const Bool& cBoard::isMatchingEnable() { return matchingEnable; }
// The switches of matching decide what a pass finds: a change wakes a board at rest.
void cBoard::setMatchingEnable(const Bool& _enable)
{
    // Compared before the assignment, so setting the same value again does not disturb a resting
    // board.
    if (_enable != matchingEnable)
        stirBoard();
    matchingEnable = _enable;
}
const Bool& cBoard::isAutoMatchEnable() { return AutoMatchEnable; }
void cBoard::setAutoMatchEnable(const Bool& _enable)
{
    if (_enable != AutoMatchEnable)
        stirBoard();
    AutoMatchEnable = _enable;
}
const Float& cBoard::getAutoMatchPeriod() { return AutoMatchPeriod; }
void cBoard::setAutoMatchPeriod(const Float& _period) { AutoMatchPeriod = _period; }
const Float& cBoard::getCalFallDelay() { return CalFallDelay; }
void cBoard::setCalFallDelay(const Float& _delay) { CalFallDelay = _delay; }
const Vector2& cBoard::getBaseDelta() { return delta; }
const Vector2& cBoard::getDelta(const eCellDirection& _direction) { return directionDeltas.at(_direction); }
cItem* cBoard::getSelectedItem() { return selectedItem; }

const cBoard::eCellDirection& cBoard::getFallDirection() const { return boardFallDirection; }
void cBoard::setFallDirection(const eCellDirection& _direction)
{
    // The direction decides which neighbour a piece can fall into, so pieces that lay still may
    // have somewhere to go after a change.
    if (_direction != boardFallDirection)
        stirBoard();
    boardFallDirection = _direction;
}

cBasicCell* cBoard::cellConstructor()
{
    // Needs the prototype that loadXML makes; the new cell takes over its table, while its links
    // and place start empty and are filled in by the table.
    ENGINE_TRY
        return new cCell(*cellProto);
    ENGINE_CATCH("cBasicCell* cBoard::cellConstructor()")
}

void cBoard::save(iFile* _file)
{
    ENGINE_TRY
        saveBoardRecord(*this, _file);
    ENGINE_CATCH("void cBoard::save( iFile * _file )")
}

void cBoard::load(iFile* _file)
{
    // Woken before the record is read, so that a load that throws halfway still leaves the board
    // awake to look at its pieces. The record is rebuilt with the colours buildItemPrototypes
    // listed.
    ENGINE_TRY
        stirBoard();
        loadBoardRecord(*this, _file, availableColors);
    ENGINE_CATCH("void cBoard::load( iFile * _file )")
}
