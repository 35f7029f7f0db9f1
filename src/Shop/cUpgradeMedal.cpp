/*
 * Builds a medal button with its backgrounds, effects and gem sockets, and keeps the sockets in
 * step with the number of gems. Loading records each part's size and offset from the medal, and
 * setScale works from these records when the opening animation drives it. setUpgrade sets the gems
 * at once, while openGem adds the missing ones with a burst. A click on a socket goes through a
 * static handler to the medal, which passes both tags to the handler set from outside.
 */
#include "Shop/cUpgradeMedal.h"

#include "Shop/cShop.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

using namespace Engine;

namespace {

using cEffect = cAnimatedControl<cPyroEffect>;

// The longest a gem's burst may play, in seconds: it is left on the shop to end by itself.
constexpr Float kLongestBurst = 10.0f;

void startQuietly(cPyroEffect* _effect) { _effect->start(false, 0.0f, nullptr, nullptr); }

// Pictures with a frame grid, or without any slice, draw whole; the rest are nine-slice frames.
Bool isPlainPicture(iXML* _node)
{
    UInt columns = 0;
    UInt rows = 0;
    Vector2 topLeft;
    Vector2 bottomRight;
    fromString((*_node)[L"anim_columns"], columns);
    fromString((*_node)[L"anim_rows"], rows);
    fromString((*_node)[L"sliceTopLeft"], topLeft);
    fromString((*_node)[L"sliceBottomRight"], bottomRight);
    // A grid needs both numbers: 4 columns and 1 row draw whole whatever the slices say, but 4
    // columns and 0 rows leave the choice to the slices. Slice values are cut to whole numbers, so
    // 0.7 counts as no slice.
    if (columns != 0 && rows != 0)
        return true;
    return Int(topLeft.x) == 0 && Int(topLeft.y) == 0 && Int(bottomRight.x) == 0 && Int(bottomRight.y) == 0;
}

} // namespace

cUpgradeMedal::cUpgradeMedal(cView* _parent) : cAnimatedControl<cAnimButton>(_parent)
{
    // Kept as a pattern that loadXML fills; openMedal starts copies of it, and the destructor
    // deletes this one.
    openAnimation = new cSinusScaleAnimation(this);
}

cUpgradeMedal::~cUpgradeMedal() noexcept(false) { delete openAnimation; }

void cUpgradeMedal::addPart(cControl* _control)
{
    // Size and position are taken as they are now, so a part must be loaded before it is added.
    // With the medal at (100, 50), a part at (130, 40) gets the offset (30, -10).
    parts.push_back({_control, _control->getSize(), _control->getPosition() - getPosition()});
}

void cUpgradeMedal::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimButton::loadXML(xml_doc);
        parts.clear();
        // The medal is its own first part with a zero offset, so that setScale resizes it without
        // moving it.
        parts.push_back({this, getSize(), Vector2()});
        fromString((*xml_doc)[L"frame_selected"], selectedFrame);
        iXML* node = nullptr;
        if (xml_doc->get("OpenAnimation", node) && node)
            openAnimation->loadXML(node);
        UI::forEachChildOf(xml_doc, "Background", [this](iXML* _child) {
            cPicture* picture = isPlainPicture(_child) ? new cPicture(this) : new cBorder(this);
            picture->loadXML(_child);
            addPart(picture);
        });
        UI::forEachChildOf(xml_doc, "BackPyro", [this](iXML* _child) {
            cEffect* effect = new cEffect(this);
            effect->loadXML(_child);
            startQuietly(effect);
            addPart(effect);
        });
        UI::forEachChildOf(xml_doc, "Sockets", [this](iXML* _child) {
            // Taken before the socket is stored, so the first socket gets 0. setUpgrade compares
            // this index with the gem count.
            const UInt i = static_cast<UInt>(sockets.size());
            cSocket* socket = new cSocket(this);
            socket->setUnclickHandler(onSocketClick);
            socket->setTag(i);
            socket->setIndex(i);
            // Copies the medal's tag as it is at loading; a later change of the tag does not reach
            // the socket through this code.
            socket->setMedalTag(getTag());
            socket->loadXML(_child);
            sockets.push_back(socket);
            addPart(socket);
        });
    ENGINE_CATCH("void cUpgradeMedal::loadXML(iXML* xml_doc)")
}

void cUpgradeMedal::setStatePicture(eButtonState _state)
{
    ENGINE_TRY
        if (!selected) {
            cAnimButton::setStatePicture(_state);
            return;
        }
        // While selected, the medal holds this frame whatever state the button reports, so
        // hovering or pressing does not replace it.
        setAnimFrame(selectedFrame);
        makeTransform();
    ENGINE_CATCH("void cUpgradeMedal::setStatePicture(eButtonState _state)")
}

const cUpgradeMedal::fSocketClick& cUpgradeMedal::getSocketClickHandler() const { return socketClickHandler; }
void cUpgradeMedal::setSocketClickHandler(const fSocketClick& _handler) { socketClickHandler = _handler; }
const UInt& cUpgradeMedal::getGemCount() const { return gemCount; }

void cUpgradeMedal::setSelected(const Bool& _selected)
{
    ENGINE_TRY
        selected = _selected;
        // Applies the current button state again, so that the picture changes at once both on
        // selecting and on deselecting.
        setStatePicture(getState());
    ENGINE_CATCH("void cUpgradeMedal::setSelected(const Bool& _selected)")
}

cUpgradeMedal::cSocket* cUpgradeMedal::getSocket(const UInt& _index)
{
    // Unlike setUpgrade and openGem, which ignore a count that is too large, a bad index throws
    // here.
    ENGINE_TRY
        if (_index >= sockets.size())
            throw String("Socket " + std::to_string(_index) + " not found!");
        return sockets[_index];
    ENGINE_CATCH("cUpgradeMedal::cSocket* cUpgradeMedal::getSocket(const UInt& _index)")
}

void cUpgradeMedal::setUpgrade(const UInt& _count)
{
    ENGINE_TRY
        if (_count > sockets.size())
            return;
        // Works in both directions, so a smaller count takes gems away. With 5 sockets and a count
        // of 2, sockets 0 and 1 show gems and 2 to 4 the empty effect. A count equal to the number
        // of sockets fills them all.
        gemCount = _count;
        for (cSocket* socket : sockets) {
            if (socket->getIndex() < _count)
                socket->showGem();
            else
                socket->hideGem();
        }
    ENGINE_CATCH("void cUpgradeMedal::setUpgrade(const UInt& _count)")
}

void cUpgradeMedal::openGem(const UInt& _count)
{
    ENGINE_TRY
        if (_count > sockets.size())
            return;
        // Only sockets without a gem so far are opened: going from 1 to 3 opens sockets 1 and 2. A
        // count at or below the current one opens nothing and leaves gemCount as it is, so this
        // method never removes gems.
        for (UInt i = gemCount; i < _count; ++i)
            sockets[i]->openGem();
        if (_count > gemCount)
            gemCount = _count;
    ENGINE_CATCH("void cUpgradeMedal::openGem(const UInt& _count)")
}

void cUpgradeMedal::openMedal()
{
    ENGINE_TRY
        show();
        // A copy is started, so that the loaded pattern stays with the medal for the next opening.
        startAnimation(new cSinusScaleAnimation(*openAnimation));
    ENGINE_CATCH("void cUpgradeMedal::openMedal()")
}

void cUpgradeMedal::setScale(const Float& _scale)
{
    ENGINE_TRY
        const Vector2 centre = getPosition();
        // Each step starts from the recorded sizes and offsets and not from the last result, so
        // repeated calls do not add up and a scale of 1 restores the recorded layout. At scale
        // 0.5, an offset of (30, -10) from a medal at (100, 50) puts the part at (115, 45).
        for (const sPart& part : parts) {
            part.control->setSize(part.size * _scale);
            part.control->setPosition(centre + part.offset * _scale);
        }
    ENGINE_CATCH("void cUpgradeMedal::setScale(const Float& _scale)")
}

void cUpgradeMedal::onSocketClick(cView* _sender)
{
    ENGINE_TRY
        cSocket* socket = dynamic_cast<cSocket*>(_sender);
        // The handler is static, so the medal is found as the socket's parent. A sender of another
        // type, or a medal without a handler, drops the click.
        cUpgradeMedal* medal = socket ? dynamic_cast<cUpgradeMedal*>(socket->getParent()) : nullptr;
        if (medal && medal->socketClickHandler)
            medal->socketClickHandler(medal->getTag(), socket->getTag());
    ENGINE_CATCH("void cUpgradeMedal::onSocketClick(cView* _sender)")
}

void cUpgradeMedal::cSinusScaleAnimation::change(const Float& value, const Float dt)
{
    (void)dt;
    // The value is the whole scale for this moment and not a change to the last one, so the time
    // step is not needed.
    if (medal)
        medal->setScale(value);
}

cUpgradeMedal::cGem::cGem(cView* _parent) : cPicture(_parent)
{
    effect = new cEffect(this);
    openEffect = new cEffect(this);
}

cUpgradeMedal::cGem::~cGem() noexcept(false) {}

void cUpgradeMedal::cGem::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cPicture::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Effect", effect);
        startQuietly(effect);
        // Only loaded and not started here: openGem plays copies of it.
        UI::loadFromChild(xml_doc, "OpenEffect", openEffect);
    ENGINE_CATCH("void cUpgradeMedal::cGem::loadXML(iXML* xml_doc)")
}

void cUpgradeMedal::cGem::openGem()
{
    ENGINE_TRY
        show();
        // A burst that would never end (no live time, a still or backward clock) or
        // end in hours would stay behind on the shop for good, one more each step
        // bought: such a document's burst is not played.
        const Float speed = openEffect->getTimeMultiplier();
        const Float length = openEffect->getLiveTime();
        // The clock speed divides the whole time: a delay of 1 and a live time of 4 last 10
        // seconds at speed 0.5, which still plays, but 12.5 at 0.4, which does not. The negated
        // test also turns away values that are not numbers, as their comparisons are false. The
        // gem is already shown by then, so only the burst is left out.
        if (!(length > 0.0f && speed > 0.0f && (openEffect->getStartDelay() + length) / speed <= kLongestBurst))
            return;
        cEffect* burst = new cEffect(*openEffect);
        // On the shop screen the burst outlives the scroll's fade.
        if (cShop* shop = cShop::getInstance())
            burst->setParent(shop);
        else
            burst->setParent(this);
        burst->enable();
        burst->show();
        burst->start(true, 0.0f, nullptr, nullptr);
    ENGINE_CATCH("void cUpgradeMedal::cGem::openGem()")
}

cUpgradeMedal::cSocket::cSocket(cView* _parent) : cAnimButton(_parent)
{
    gem = new cGem(this);
    emptyEffect = new cEffect(this);
    lockPicture = new cPicture(this);
}

cUpgradeMedal::cSocket::~cSocket() noexcept(false) {}

void cUpgradeMedal::cSocket::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cAnimButton::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "Gem", gem);
        UI::loadFromChild(xml_doc, "EmptyEffect", emptyEffect);
        UI::loadFromChild(xml_doc, "LockPicture", lockPicture);
        // The lock starts hidden; showing it is left to the code that takes it from
        // getLockPicture.
        lockPicture->hide();
        startQuietly(emptyEffect);
    ENGINE_CATCH("void cUpgradeMedal::cSocket::loadXML(iXML* xml_doc)")
}

const UInt& cUpgradeMedal::cSocket::getMedalTag() const { return medalTag; }
void cUpgradeMedal::cSocket::setMedalTag(const UInt& _tag) { medalTag = _tag; }
const UInt& cUpgradeMedal::cSocket::getIndex() const { return index; }
void cUpgradeMedal::cSocket::setIndex(const UInt& _index) { index = _index; }

void cUpgradeMedal::cSocket::showGem()
{
    // Gem and empty effect swap places, here without a burst; hideGem is the reverse. The lock
    // picture is left alone.
    gem->show();
    emptyEffect->hide();
}

void cUpgradeMedal::cSocket::hideGem()
{
    gem->hide();
    emptyEffect->show();
}

void cUpgradeMedal::cSocket::openGem()
{
    ENGINE_TRY
        emptyEffect->hide();
        // Ends in the same state as showGem, since the gem shows itself before its burst. The
        // medal's gemCount is not touched here, so steps should be opened through the medal's
        // openGem, which updates it.
        gem->openGem();
    ENGINE_CATCH("void cUpgradeMedal::cSocket::openGem()")
}
