/*
 * Runs the upgrade scroll as a chain of tasks acting on two rolls. Opening picks a colour and
 * level, grows both rolls at the colour's medal frame, then moves them to their layout positions
 * while the parchment between them is uncovered. Each phase counts a roll's elapsed time against
 * its duration and ends when both durations are zero; the end callback of one phase prepares the
 * next. showUnrolled derives the visible parchment and the alpha of everything on it from the two
 * roll positions, so rolls must be placed before it is called. Closing locks the scroll, fades it
 * out, and restores full alpha before hiding, since the same controls serve the next opening.
 */
#include "Shop/cScroll.h"

#include "Common/cGameSounds.h"
#include "Common/cPlayer.h"
#include "Effects/cAnimatedControl.h"
#include "Shop/cElementUpgrades.h"
#include "Shop/cUpgradeMedal.h"
#include "Tutorial/cTutorials.h"
#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cAnimButton.h"
#include "engine/Ui/cBorder.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cProgressFloat.h"
#include "engine/Ui/cPyroEffect.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/Ui/cTextLine.h"
#include "engine/config/Translation.h"
#include "engine/config/cStringManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cTimer.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>
#include <string>

using namespace Engine;
using DocumentNumbers::numbered;

namespace {

// The longest a roll takes to unroll, however far its place or slow its speed.
constexpr Float kLongestUnroll = 20.0f;
constexpr UInt kMostUpgrades = 32;

// Without a timer the delta is zero, so a phase with a positive duration stands still instead of
// failing.
Float scrollDelta() { return cTimer::exists() ? cTimer::getInstance()->getDelta() : 0.0f; }

// Treats a failed lookup and a null result alike by throwing the node's name, so callers may use
// the result without a check.
iXML* required(iXML* _node, const String& _name)
{
    iXML* child = nullptr;
    if (!_node->get(_name, child) || !child)
        throw String(_name + " not found!");
    return child;
}

// Widens the span by the screen columns the view covers: its rectangle, its
// words as they are laid out, and those of its shown children.
void widenBySpan(cView* _view, Float& _left, Float& _right)
{
    // Tested before cControl so that a text line is measured by its words and not by a rectangle.
    // Alignment 1 puts x at the left edge, 2 at the right edge, and other values at the centre:
    // with x 100 and width 40 the spans are 100 to 140, 60 to 100, and 80 to 120.
    if (cTextLine* line = dynamic_cast<cTextLine*>(_view)) {
        const Float width = line->getWidth();
        const Float x = line->getPosition().x;
        const Float left = line->getAlign() == 1 ? x : line->getAlign() == 2 ? x - width : x - width / 2.0f;
        _left = std::min(_left, left);
        _right = std::max(_right, left + width);
    } else if (const cControl* control = dynamic_cast<const cControl*>(_view)) {
        const cRect rect = control->getRect();
        _left = std::min(_left, rect.left);
        _right = std::max(_right, rect.right);
    }
    // A hidden child is skipped together with its whole subtree. The visibility of the view passed
    // in first is not tested, so hidden parts get a span too.
    for (cView* child : _view->getChildren())
        if (child->isVisible())
            widenBySpan(child, _left, _right);
}

// Both medals are optional in the layout and loadMedal returns null for an absent one, so the
// checks here spare the callers their own.
template <class F>
void forEachMedal(sUpgradeColor& _color, F _apply)
{
    for (sUpgradeLevel& level : _color.levels) {
        if (level.medal)
            _apply(level.medal);
        if (level.coverMedal)
            _apply(level.coverMedal);
    }
}

} // namespace

// loadXML writes into these controls without null checks, so all of them have to exist before it
// is called at the end.
cScroll::cScroll(cView* _parent) : iScroll(_parent)
{
    ENGINE_TRY
        cPicture* left = new cPicture(this);
        cButtonPrototype* right = new cButtonPrototype(this);
        leftRoll.view = left;
        rightRoll.view = right;
        scrollBack = new cProgressFloat(this);
        video = new cVideoTutorial(this);
        backButton = new cAnimButton(this);
        backButton->setUnclickHandler(onButton);
        buyButton = new cTextAnimButton(this);
        buyButton->setUnclickHandler(onButton);
        scheme = new cPicture(this);
        captionText = new cTextLine(this);
        infoText = new cMultilineText(this);
        buildButtonText = new cMultilineText(this);
        cursor = new cAnimatedControl<cPyroEffect>(this);
        loadXML(cResourceManager::getInstance()->getXML("Shop/Scroll.xml"));
    ENGINE_CATCH("cScroll::cScroll(cView* _parent)")
}

cScroll::~cScroll() noexcept {}

void cScroll::process()
{
    ENGINE_TRY
        cDialog::process();
        cPersonage::process();
    ENGINE_CATCH("void cScroll::process()")
}

// The order matters in two places: defaultScheme has to be set before loadUpgrades, which copies
// it into each step, and the rolls' homes can only be recorded once their views have been loaded.
void cScroll::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cDialog::loadXML(xml_doc);
        const iXML& root = *xml_doc;
        // The rolls' phases end on these: none may be endless, and the fade divides by its time.
        DocumentNumbers::readWithin(xml_doc, L"ScaleScrollSpeed", scaleDuration, 0.0f, 10.0f, "Scroll");
        DocumentNumbers::readWithin(xml_doc, L"OpenScrollSpeed", openSpeed, 1.0f, 100000.0f, "Scroll");
        DocumentNumbers::readWithin(xml_doc, L"FadeOffTime", fadeOffTime, 0.01f, 10.0f, "Scroll");
        fromString(root[L"LeftScrollStartOffset"], leftStartOffset);
        fromString(root[L"RightScrollStartOffset"], rightStartOffset);
        iXML* proto = nullptr;
        xml_doc->get("ButtonBuildProto", proto);
        // The three vectors grow together, so one index names the same button, picture and price.
        // Entries are made even without a proto node, which keeps the count at kBuildButtons.
        for (UInt i = 0; i < kBuildButtons; ++i) {
            cTextAnimButton* button = new cTextAnimButton(this);
            // The house's picture rides on its button, placed by the proto relative to it.
            cPicture* picture = new cPicture(button);
            if (proto) {
                button->loadXML(proto);
                UI::loadFromChild(proto, "HousePicture", picture);
            }
            picture->hide();
            button->hide();
            button->disable();
            buildButtons.push_back(button);
            buildPictures.push_back(picture);
            buildPrices.emplace_back();
            buildPrices.back().attach(button, proto);
            buildPrices.back().setPicture(picture);
        }
        // Without a Lock node the three placement values keep what they were initialised with.
        iXML* lock = nullptr;
        if (xml_doc->get("Lock", lock) && lock) {
            fromString((*lock)[L"buttonsPosition"], buildButtonsPosition);
            fromString((*lock)[L"buttonsStep"], buildButtonsStep);
            fromString((*lock)[L"buttonsDeep"], buildButtonsDeep);
        }
        UI::loadFromChild(xml_doc, "BuildButtonText", buildButtonText);
        buildButtonText->hide();
        iXML* buy = nullptr;
        if (xml_doc->get("BuyButton", buy) && buy)
            buyButton->loadXML(buy);
        buyPrice.attach(buyButton, buy);
        iXML* state = nullptr;
        // The pointer is shared by three lookups and may still hold the node of an earlier look,
        // so the result of get is tested as well as the pointer.
        if (xml_doc->get("BuyButtonNormal", state) && state)
            buyStateNormal.loadXML(state);
        if (xml_doc->get("BuyButtonMax", state) && state)
            buyStateLocked.loadXML(state);
        hasShortLook = xml_doc->get("BuyButtonShort", state) && state;
        if (hasShortLook)
            buyStateShort.loadXML(state);
        buyButtonHome = buyButton->getPosition();
        UI::loadFromChild(xml_doc, "BackButton", backButton);
        UI::loadFromChild(xml_doc, "LeftScroll", leftRoll.view);
        UI::loadFromChild(xml_doc, "RightScroll", rightRoll.view);
        UI::loadFromChild(xml_doc, "ScrollBack", scrollBack);
        UI::loadFromChild(xml_doc, "InfoText", infoText);
        UI::loadFromChild(xml_doc, "CaptionText", captionText);
        UI::loadFromChild(xml_doc, "Video", video);
        UI::loadFromChild(xml_doc, "Cursor", cursor);
        UI::loadFromChild(xml_doc, "Scheme", scheme);
        // Used for each step that names no scheme picture of its own.
        defaultScheme = "pixel.png";
        cPicture* border = new cPicture(video);
        UI::loadFromChild(xml_doc, "VideoBorder", border);
        loadUpgrades(xml_doc);
        // These are the targets of the opening: growing scales towards homeSize and unrolling
        // moves to homePosition. They are saved here because showModal shrinks and moves the views
        // themselves.
        for (sRoll* roll : {&leftRoll, &rightRoll}) {
            roll->homePosition = roll->view->getPosition();
            roll->homeSize = roll->view->getSize();
        }
        hideParts();
    ENGINE_CATCH("void cScroll::loadXML(iXML* xml_doc)")
}

// Colour, level and step nodes are mandatory and their absence throws. Medals and the medal frame
// are optional here; a missing "Button" medal or too few sockets is only logged.
void cScroll::loadUpgrades(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* upgrades = nullptr;
        if (!xml_doc->get("Upgrades", upgrades) || !upgrades)
            throw String("Information about upgrades not found!");
        colors.assign(kColors, sUpgradeColor());
        for (UInt c = 0; c < kColors; ++c) {
            iXML* colorNode = required(upgrades, numbered("Color", c));
            sUpgradeColor& record = colors[c];
            record.levels.assign(kLevels, sUpgradeLevel());
            record.lastLevel = kLevels - 1;
            iXML* medal = nullptr;
            if (colorNode->get("Medal", medal) && medal) {
                record.medalFrame = new cBorder(this);
                record.medalFrame->loadXML(medal);
                record.medalFrame->hide();
            }
            for (UInt l = 0; l < kLevels; ++l) {
                sUpgradeLevel& level = record.levels[l];
                loadLevel(level, l, required(colorNode, numbered("Level", l)));
                const String where = "Upgrade scroll: colour " + std::to_string(c) + " level " + std::to_string(l);
                // Steps count from 0 to maxUpgrade, so a medal needs one socket more than
                // maxUpgrade. With maxUpgrade 2 and 2 sockets the test 2 <= 2 holds, and the log
                // reports 2 sockets for 3 steps.
                if (!level.medal)
                    sysLog(where + " has no \"Button\" medal; its gems and locks are not shown.");
                else if (level.medal->getSocketCount() <= level.maxUpgrade)
                    sysLog(where + " has " + std::to_string(level.medal->getSocketCount()) + " sockets for "
                           + std::to_string(level.maxUpgrade + 1) + " steps; the missing ones are skipped.");
            }
        }
    ENGINE_CATCH("void cScroll::loadUpgrades(iXML* xml_doc)")
}

// Needs defaultScheme to be set already. Each step must have its node, while the text, caption,
// scheme and video inside it are optional and leave the record's defaults when absent.
void cScroll::loadLevel(sUpgradeLevel& _level, UInt _index, iXML* _node)
{
    ENGINE_TRY
        _level.maxUpgrade = 0;
        fromString((*_node)[L"MaxUpgrade"], _level.maxUpgrade);
        // Each step needs a node of its own: a count beyond them would only allocate.
        DocumentNumbers::refuseOutside(_level.maxUpgrade, 0, kMostUpgrades, "MaxUpgrade");
        // MaxUpgrade is the highest step index, not a count: a value of 2 gives three records and
        // requires the nodes for steps 0, 1 and 2. The loop below therefore includes its upper
        // bound.
        _level.upgrades.assign(_level.maxUpgrade + 1, sUpgradeInfo());
        _level.medal = loadMedal(_node, "Button", _index);
        _level.coverMedal = loadMedal(_node, "ButtonDisable", _index);
        for (UInt u = 0; u <= _level.maxUpgrade; ++u) {
            iXML* node = required(_node, numbered("Upgrade", u));
            sUpgradeInfo& info = _level.upgrades[u];
            info.scheme = defaultScheme;
            WString key;
            if (node->getNode("Text", key))
                info.text = translated(key);
            // The variable is reused, so it is emptied to keep the text's key from carrying over
            // into the caption.
            key.clear();
            if (node->getNode("Caption", key))
                info.caption = translated(key);
            iXML* child = nullptr;
            if (node->get("Scheme", child) && child)
                fromString((*child)[L"Picture"], info.scheme);
            if (node->get("Video", child) && child) {
                fromString((*child)[L"Picture"], info.video.picture);
                fromString((*child)[L"anim_rows"], info.video.rows);
                fromString((*child)[L"anim_columns"], info.video.columns);
                fromString((*child)[L"frames_count"], info.video.frames);
                fromString((*child)[L"anim_length"], info.video.length);
            }
        }
    ENGINE_CATCH("void cScroll::loadLevel(sUpgradeLevel& _level, UInt _index, iXML* _node)")
}

// Returns null when the tag is absent, which callers store as it is. The level goes into the
// medal's tag, where onMedalClick reads it back to know what to select.
cUpgradeMedal* cScroll::loadMedal(iXML* _node, const char* _tag, UInt _level)
{
    ENGINE_TRY
        iXML* node = nullptr;
        if (!_node->get(_tag, node) || !node)
            return nullptr;
        cUpgradeMedal* medal = new cUpgradeMedal(this);
        medal->setTag(_level);
        medal->loadXML(node);
        medal->setUnclickHandler(onMedalClick);
        // This handler does nothing, so a socket click passed to it selects no step.
        medal->setSocketClickHandler([](UInt, UInt) {});
        medal->hide();
        return medal;
    ENGINE_CATCH("cUpgradeMedal* cScroll::loadMedal(iXML* _node, const char* _tag, UInt _level)")
}

// Covers neither the medals, their frames nor the build buttons. showModal hides the current
// colour's medals itself, and loadXML hides the build buttons as it creates them.
void cScroll::hideParts()
{
    backButton->hide();
    buyButton->hide();
    leftRoll.view->hide();
    rightRoll.view->hide();
    scrollBack->hide();
    infoText->hide();
    captionText->hide();
    video->hide();
    scheme->hide();
}

// The bounds check also covers the time before loadUpgrades has filled the colours. A colour
// without a "Medal" node loads, but throws here once it is opened, because the rolls start from
// this position.
const Vector2& cScroll::getMedalPosition()
{
    ENGINE_TRY
        cBorder* frame = color < colors.size() ? colors[color].medalFrame : nullptr;
        if (!frame)
            throw String("Medal's position is incorrect!");
        return frame->getPosition();
    ENGINE_CATCH("const Vector2& cScroll::getMedalPosition()")
}

const Vector2& cScroll::getMedalSize()
{
    ENGINE_TRY
        cBorder* frame = color < colors.size() ? colors[color].medalFrame : nullptr;
        if (!frame)
            throw String("Medal's size is incorrect!");
        return frame->getSize();
    ENGINE_CATCH("const Vector2& cScroll::getMedalSize()")
}

// Uses at(), so an index out of range throws instead of reading past the vector.
const sUpgradeColor& cScroll::getColorUpgrades(const UInt& _color) const { return colors.at(_color); }

// The colour must be stored before chooseLevel is called, since its version without arguments
// reads the member. The level is selected before the animation starts, and the cast picks the
// overload that runs it.
void cScroll::showModal(UInt _color)
{
    ENGINE_TRY
        if (_color >= kColors)
            throw String("Color" + std::to_string(_color) + " not found!");
        color = _color;
        selectedLevel = 0;
        selectLevel(chooseLevel(), -1);
        showModal(static_cast<cView*>(nullptr));
    ENGINE_CATCH("void cScroll::showModal(eItemColor _color)")
}

void cScroll::showModal(cView* _owner)
{
    ENGINE_TRY
        cDialog::showModal(_owner, nullptr, nullptr);
        hideParts();
        // This index is not checked. It relies on the range test in the overload that takes a
        // colour, and on loadUpgrades having made kColors records.
        sUpgradeColor& record = colors[color];
        // Medals are put away for the growing phase, leaving the frame and the rolls;
        // taskScaleScrollsEnd shows them again.
        for (sUpgradeLevel& level : record.levels) {
            if (level.medal) {
                level.medal->setSelected(false);
                level.medal->hide();
            }
            if (level.coverMedal)
                level.coverMedal->hide();
        }
        if (record.medalFrame)
            record.medalFrame->show();
        // A positive duration marks a roll as still moving, so duration and elapsed are set anew
        // for each opening. The one-unit size lasts until the first step of the task, which starts
        // from half the home size.
        for (sRoll* roll : {&leftRoll, &rightRoll}) {
            roll->view->setPosition(getMedalPosition());
            roll->view->setSize(Vector2(1.0f, 1.0f));
            roll->view->show();
            roll->duration = scaleDuration;
            roll->elapsed = 0.0f;
        }
        setTask(new cTask(nullptr, taskScaleScrollsProc, taskScaleScrollsEnd, this));
    ENGINE_CATCH("void cScroll::showModal(cView* _owner)")
}

// Grows each roll linearly from half to full size while holding it at the medal plus its own
// offset. With a duration of 0.3 and 0.15 elapsed, the factor is 0.15 / 0.3 * 0.5 + 0.5 = 0.75.
Bool cScroll::taskScaleScrollsProc(void* _data)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(_data);
        const Float dt = scrollDelta();
        const std::pair<sRoll*, Vector2> rolls[] = {{&scroll->leftRoll, scroll->leftStartOffset},
                                                    {&scroll->rightRoll, scroll->rightStartOffset}};
        for (const auto& [roll, offset] : rolls) {
            // A finished roll is left alone, which also keeps the division below away from zero.
            if (roll->duration <= 0.0f)
                continue;
            roll->elapsed += dt;
            const Float k = roll->elapsed / roll->duration * 0.5f + 0.5f;
            if (k < 1.0f) {
                roll->view->setSize(roll->homeSize * k);
            } else {
                roll->duration = 0.0f;
                roll->view->setSize(roll->homeSize);
            }
            roll->view->setPosition(scroll->getMedalPosition() + offset);
        }
        scroll->showUnrolled();
        // The comparison with zero is exact on purpose: a finished roll has its duration assigned
        // 0 and not counted down to it.
        return scroll->leftRoll.duration == 0.0f && scroll->rightRoll.duration == 0.0f;
    ENGINE_CATCH("Bool cScroll::taskScaleScrollsProc(void* _data)")
}

// Turns the distance from the medal to each roll's home into a duration. At speed 2000 a way of
// 400 takes the right roll 0.2 and the left one 0.2 / 0.2 = 1.0. A roll already at home gets
// duration 0 and is skipped by the next task.
void cScroll::taskScaleScrollsEnd(void* _data)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(_data);
        for (sRoll* roll : {&scroll->rightRoll, &scroll->leftRoll}) {
            roll->startPosition = roll->view->getPosition();
            roll->way = roll->homePosition - roll->startPosition;
            roll->duration = roll->way.length() / scroll->openSpeed;
            roll->elapsed = 0.0f;
        }
        // The left roll unrolls five times slower than the right one.
        scroll->leftRoll.duration /= 0.2f;
        // Capped after the left roll has been slowed, so the limit holds for both. At speed 50 a
        // way of 300 takes the right roll 6, while the left one's 30 becomes 20.
        for (sRoll* roll : {&scroll->rightRoll, &scroll->leftRoll})
            roll->duration = std::min(roll->duration, kLongestUnroll);
        scroll->scrollBack->show();
        scroll->buyButton->show();
        scroll->infoText->show();
        scroll->captionText->show();
        scroll->backButton->show();
        scroll->scheme->show();
        forEachMedal(scroll->colors[scroll->color], [](cControl* _medal) { _medal->show(); });
        scroll->update();
        // Comes after the parts are shown and updated, so that those still outside the rolls are
        // already transparent before the first step of unrolling.
        scroll->showUnrolled();
        scroll->setTask(new cTask(nullptr, taskOpenScrollProc, taskOpenScrollEnd, scroll));
    ENGINE_CATCH("void cScroll::taskScaleScrollsEnd(void* _data)")
}

// Moves each roll along its straight way by the elapsed share: a quarter of the duration puts it a
// quarter of the way from its start.
Bool cScroll::taskOpenScrollProc(void* _data)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(_data);
        const Float dt = scrollDelta();
        for (sRoll* roll : {&scroll->leftRoll, &scroll->rightRoll}) {
            if (roll->duration <= 0.0f)
                continue;
            roll->elapsed += dt;
            const Float f = roll->elapsed / roll->duration;
            if (f < 1.0f) {
                roll->view->setPosition(roll->startPosition + roll->way * f);
            } else {
                // The last step sets the exact end point, since a long frame can push the share
                // beyond 1 and the roll past its home.
                roll->duration = 0.0f;
                roll->view->setPosition(roll->startPosition + roll->way);
            }
        }
        scroll->showUnrolled();
        return scroll->leftRoll.duration == 0.0f && scroll->rightRoll.duration == 0.0f;
    ENGINE_CATCH("Bool cScroll::taskOpenScrollProc(void* _data)")
}

// Gives all held parts full alpha whatever their span, so a part reaching beyond the rolls' final
// positions still becomes visible. The video is not a held part and therefore waits for this
// moment to be shown.
void cScroll::taskOpenScrollEnd(void* _data)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(_data);
        scroll->forEachHeldPart([](cControl* _part) { _part->setAlphaRecursive(1.0f); });
        scroll->video->show();
        scroll->update();
        scroll->updateTutorial();
    ENGINE_CATCH("void cScroll::taskOpenScrollEnd(void* _data)")
}

// Visits hidden parts as well, and medals of the current colour alone. As the template is defined
// in this source file, callers elsewhere could not instantiate it.
template <class F>
void cScroll::forEachHeldPart(F _apply)
{
    for (cControl* part : std::initializer_list<cControl*>{backButton, buyButton, captionText, infoText, scheme,
                                                           buildButtonText, cursor})
        _apply(part);
    for (cTextAnimButton* button : buildButtons)
        _apply(button);
    if (color < colors.size())
        forEachMedal(colors[color], _apply);
}

// Reads the rolls' current positions, so it has to follow each move of them. _alpha applies to
// what both rolls have cleared; the rest is set to 0.
void cScroll::showUnrolled(Float _alpha)
{
    ENGINE_TRY
        const Float from = leftRoll.view->getPosition().x;
        const Float to = rightRoll.view->getPosition().x;
        // The parchment between the rolls, as a span of its own width.
        const cRect sheet = scrollBack->getRect();
        const Float width = sheet.right - sheet.left;
        // Guards the division. With a sheet from 100 to 900, rolls at 300 and 700 and a maximum of
        // 1, the bar spans (300 - 100) / 800 = 0.25 to (700 - 100) / 800 = 0.75.
        if (width > 0.0f) {
            scrollBack->progressStartValue = scrollBack->progressMaxValue * (from - sheet.left) / width;
            scrollBack->progressCurrentValue = scrollBack->progressMaxValue * (to - sheet.left) / width;
            scrollBack->progressChanged();
        }
        // What the parchment holds shows once both rolls have passed it whole.
        forEachHeldPart([from, to, _alpha](cControl* _part) {
            // The span starts inside out, so the part's own edges replace these values. Between
            // rolls at 300 and 700, a part from 500 to 600 yields exactly that span and shows; one
            // from 650 to 750 ends beyond 700 and stays transparent as a whole.
            Float left = to;
            Float right = from;
            widenBySpan(_part, left, right);
            _part->setAlphaRecursive(from <= left && right <= to ? _alpha : 0.0f);
        });
    ENGINE_CATCH("void cScroll::showUnrolled(Float _alpha)")
}

// Both conditions are needed. taskFadeOffStart locks the scroll, so a second call during the
// roll-up is ignored and does not restart the fade, whereas a running task alone does not stop the
// scroll from being closed while it opens.
void cScroll::close()
{
    ENGINE_TRY
        if (task && isLocked())
            return;
        setTask(new cTask(taskFadeOffStart, taskFadeOffProc, taskFadeOffEnd, this));
        if (cGameSounds* sounds = cGameSounds::getInstance())
            sounds->play("UpgradeEnd");
    ENGINE_CATCH("void cScroll::close()")
}

// The video is hidden at once because the fade does not touch it. The lock is what lets close()
// recognise a roll-up in progress.
void cScroll::taskFadeOffStart(void* _data)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(_data);
        scroll->fadeElapsed = 0.0f;
        scroll->video->hide();
        scroll->lock();
    ENGINE_CATCH("void cScroll::taskFadeOffStart(void* _data)")
}

// Alpha falls linearly from 1: with a fade time of 0.3 and 0.075 elapsed it is 0.75.
Bool cScroll::taskFadeOffProc(void* _data)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(_data);
        scroll->fadeElapsed += scrollDelta();
        const Float alpha = 1.0f - scroll->fadeElapsed / scroll->fadeOffTime;
        // Ends before a zero or negative alpha is applied; closeImmediately then hides the parts
        // and resets their alpha.
        if (alpha <= 0.0f)
            return true;
        scroll->leftRoll.view->setAlpha(alpha);
        scroll->rightRoll.view->setAlpha(alpha);
        scroll->scrollBack->setAlphaRecursive(alpha);
        // Rolled up before the rolls had passed everything, what they had not passed stays away.
        scroll->showUnrolled(alpha);
        return false;
    ENGINE_CATCH("Bool cScroll::taskFadeOffProc(void* _data)")
}

void cScroll::taskFadeOffEnd(void* _data)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(_data);
        // Closing leaves the colour member as it is, so it still names the right medal for the
        // effect that follows.
        scroll->closeImmediately();
        cElementUpgrades::playMedalCloseEffect(scroll->color);
    ENGINE_CATCH("void cScroll::taskFadeOffEnd(void* _data)")
}

// Ends the scroll without a fade, and also serves as the last step of the normal roll-up. Alpha
// goes back to 1 because the fade leaves the parts nearly transparent.
void cScroll::closeImmediately()
{
    ENGINE_TRY
        for (cControl* part : std::initializer_list<cControl*>{leftRoll.view, rightRoll.view, captionText, infoText,
                                                               backButton, buyButton, scheme}) {
            part->setAlpha(1.0f);
            part->hide();
        }
        scrollBack->setAlphaRecursive(1.0f);
        scrollBack->hide();
        if (color < colors.size()) {
            forEachMedal(colors[color], [](cControl* _medal) {
                _medal->setAlphaRecursive(1.0f);
                _medal->hide();
            });
            if (colors[color].medalFrame)
                colors[color].medalFrame->hide();
        }
        // Releases the lock taken by taskFadeOffStart; if it stayed, close() would be refused
        // during the next opening.
        unlock();
        // Calls the base version by name, because the scroll's own close() would start the roll-up
        // again.
        cDialog::close();
    ENGINE_CATCH("void cScroll::closeImmediately()")
}

// Clears the tutorials after the scroll has opened or a medal was clicked. It does nothing while
// no player exists.
void cScroll::updateTutorial()
{
    ENGINE_TRY
        if (!cPlayer::exists())
            return;
        if (cTutorials* tutorials = cTutorials::getInstance())
            tutorials->clear();
    ENGINE_CATCH("void cScroll::updateTutorial()")
}

// Finds the scroll through the sender's parent, so a button using this handler must be a direct
// child of the scroll. A null sender or another kind of parent is ignored.
void cScroll::onButton(cView* _sender)
{
    ENGINE_TRY
        cScroll* scroll = _sender ? dynamic_cast<cScroll*>(_sender->getParent()) : nullptr;
        if (!scroll)
            return;
        if (_sender == scroll->backButton) {
            scroll->close();
            return;
        }
        if (_sender != scroll->buyButton)
            return;
        scroll->buy();
    ENGINE_CATCH("void cScroll::onButton(cView* _sender)")
}

// Takes the scroll from the shared instance, not from the sender's parent, and assumes that this
// instance is a cScroll.
void cScroll::onMedalClick(cView* _sender)
{
    ENGINE_TRY
        cScroll* scroll = static_cast<cScroll*>(getInstance());
        cControl* medal = dynamic_cast<cControl*>(_sender);
        if (!scroll || !medal)
            return;
        // The tag holds the level given by loadMedal. As on opening, -1 is passed in place of a
        // step index.
        scroll->selectLevel(medal->getTag(), -1);
        scroll->updateTutorial();
    ENGINE_CATCH("void cScroll::onMedalClick(cView* _sender)")
}
