/*
 * Finds one story in the document, builds its scenes and plays them against a clock. The
 * constructor loads the layout and chooses the story, loadScenes must build the scenes before
 * startComics, and process then drives them frame by frame. A change of scene takes two stages:
 * goToNextScene advances nextScene and starts the fade to black, and switchScene makes that scene
 * current once the fade has finished. Skip and the end of the last scene go to fadeOutComics,
 * whose fade calls onFadeOutComics.
 */
#include "Comics/cComics.h"

#include "Comics/cComicsPyroItem.h"
#include "Comics/cComicsText.h"
#include "Common/cApplication.h"
#include "Common/cGameSounds.h"

#include "engine/Ui/MultilineTextBox.h"
#include "engine/Ui/XmlChild.h"
#include "engine/Ui/cScavenger.h"
#include "engine/Ui/cPicture.h"
#include "engine/Ui/cTextAnimButton.h"
#include "engine/resources/cResource.h"
#include "engine/resources/cResourceManager.h"
#include "engine/runtime/cLogic.h"
#include "engine/runtime/cTimer.h"
#include "engine/sound/cSoundManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;
using DocumentNumbers::numbered;

namespace {

// The scale belongs to the shared timer, not to this screen, so each way out of a fast-forward has
// to set it back to 1.
void setTimeScale(Float _scale)
{
    if (cTimer* timer = cTimer::getInstance())
        timer->setTimeScale(_scale);
}

Float frameTime()
{
    cTimer* timer = cTimer::getInstance();
    return timer ? timer->getDelta() : 0.0f;
}

// Every child of the group element, built as T under the screen and loaded.
template <class T, class ADD>
void buildItems(iXML* _scene, const char* _group, cView* _screen, ADD _add)
{
    UI::forEachChildOf(_scene, _group, [&](iXML* _node) {
        T* item = new T(_screen);
        item->loadXML(_node);
        _add(item);
    });
}

template <class ITEMS>
void hideItems(const ITEMS& _items)
{
    for (auto* item : _items) {
        item->hide();
        item->disable();
    }
}

// The shown mark works as a latch: an item that has faded out and hidden itself still counts as
// shown and is not started again.
template <class ITEMS>
void showDue(const ITEMS& _items, Float _clock)
{
    for (auto* item : _items)
        if (!item->isShown() && _clock >= item->getTimeShow())
            item->startShowing();
}

} // namespace

// The buttons and the fade must exist before loadXML, which fills them and reads their depths. Of
// the four fades only endFade carries a callback; for a change of scene, process polls isFinished
// instead.
cComics::cComics(Int _kind) : cBack(nullptr), kind(_kind)
{
    ENGINE_TRY
        NextButton = new cTextAnimButton(this);
        SkipButton = new cTextAnimButton(this);
        Fade = new cFadeEffect(1.0f);
        Fade->setParent(this);
        startFade = {0.0f, 0.33f, nullptr, nullptr};
        endFade = {1.0f, 0.5f, &cComics::onFadeOutComics, nullptr};
        sceneInFade = {0.0f, 0.33f, nullptr, nullptr};
        sceneOutFade = {1.0f, 0.5f, nullptr, nullptr};
        document = cResourceManager::getInstance()->getXML("Comics/Comics.xml");
        loadXML(document);
    ENGINE_CATCH("cComics::cComics(Int _kind)")
}

cComics::~cComics() noexcept
{
    stopMusic();
    // The document outlives the release; only its reference count drops.
    if (cResourceManager::exists())
        if (auto* held = dynamic_cast<iResource*>(document))
            held->release();
}

void cComics::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        cBack::loadXML(xml_doc);
        UI::loadFromChild(xml_doc, "NextButton", NextButton);
        UI::loadFromChild(xml_doc, "SkipButton", SkipButton);
        UI::loadFromChild(xml_doc, "Fade", Fade);
        NextButton->setUnclickHandler(&cComics::onNext);
        SkipButton->setUnclickHandler(&cComics::onSkip);
        // Under the buttons while the scenes play, so that they stay usable in the black.
        fadeDepth = NextButton->getDeep() - 1.0f;
        // Read before the next line overwrites it; fadeOutComics puts it back for the final fade.
        fadeOwnDepth = Fade->getDeep();
        Fade->setDeep(fadeDepth);
        chooseComics(xml_doc);
    ENGINE_CATCH("void cComics::loadXML(iXML* xml_doc)")
}

// A kind of 0 or more names its element directly, so kind 1 reads Comics2; if that is missing,
// found stays false, comicsNode stays null and loadScenes builds nothing. Widening to LongLong
// keeps the + 1 from overflowing at the largest kind.
void cComics::chooseComics(iXML* xml_doc)
{
    if (kind >= 0) {
        iXML* node = nullptr;
        if (xml_doc->get(numbered("Comics", LongLong(kind) + 1), node) && node) {
            comicsNode = node;
            found = true;
        }
        return;
    }
    iXML* node = nullptr;
    // The search stops at the first gap in the numbering. A match at Comics3 sets kind to 2, so
    // the choice of music and the checks for kind 1 work with the element really found.
    for (Int index = 0; xml_doc->get(numbered("Comics", LongLong(index) + 1), node) && node; ++index) {
        fromString((*node)[L"Music"], musicName);
        if ((*node)[L"level"].empty())
            continue;
        Int level = 0;
        fromString((*node)[L"level"], level);
        if (level == -1) {
            comicsNode = node;
            found = true;
            kind = index;
            return;
        }
    }
}

void cComics::loadScenes()
{
    ENGINE_TRY
        if (!comicsNode)
            return;
        scenes.clear();
        const UInt count = comicsNode->getNodeCount();
        for (UInt i = 0; i < count; ++i) {
            iXML* node = nullptr;
            // Scenes are numbered from 1 without gaps; the story ends at the first missing one.
            if (!comicsNode->get(numbered("Scene", LongLong(i) + 1), node) || !node)
                break;
            scenes.emplace_back();
            loadScene(node, scenes.back());
        }
        if (scenes.empty())
            throw String("Comics scenes not found");
        currentScene = 0;
        nextScene = 0;
        // A copy, because process removes times as they pass while the scene keeps its own list.
        pendingTimes = scenes[currentScene].textTimes;
    ENGINE_CATCH("void cComics::loadScenes()")
}

// While the items are built, length grows to the latest moment reached: an item shown at 2 for 3
// seconds and a camera point at 6 give 6. The closing camera point is set to that time.
void cComics::loadScene(iXML* _node, sScene& _scene)
{
    Float length = 0.0f;
    auto reach = [&length](auto* _item) {
        length = std::max(length, _item->getTimeShow() + _item->getTimeShowing());
    };
    buildItems<cComicsText>(_node, "Texts", this, [&](cComicsText* _item) {
        _scene.texts.push_back(_item);
        reach(_item);
    });
    buildItems<cComicsMultilineText>(_node, "MultilineTexts", this, [&](cComicsMultilineText* _item) {
        _scene.multilineTexts.push_back(_item);
        _scene.textTimes.push_back(_item->getTimeShow());
        reach(_item);
    });
    buildItems<cComicsPyroItem>(_node, "Pictures", this, [&](cComicsPyroItem* _item) {
        _scene.pictures.push_back(_item);
        reach(_item);
    });
    buildItems<cComicsStillPicture>(_node, "StaticPictures", this, [&](cComicsStillPicture* _item) {
        _scene.stillPictures.push_back(_item);
        reach(_item);
    });
    iXML* cameras = nullptr;
    if (_node->get("Cameras", cameras) && cameras) {
        const UInt count = cameras->getNodeCount();
        for (UInt i = 0; i < count; ++i) {
            iXML* point = nullptr;
            if (!cameras->get(numbered("p", LongLong(i) + 1), point) || !point)
                break;
            cCameraProperty camera;
            camera.loadXML(point);
            length = std::max(length, camera.time);
            _scene.cameras.push_back(camera);
        }
    }
    if (_scene.cameras.empty())
        _scene.cameras.emplace_back();
    cCameraProperty closing = _scene.cameras.back();
    closing.time = length;
    _scene.cameras.push_back(closing);
    // This value alone decides when the scene ends; length plays no part in it. If it stays 0, the
    // scene ends on its first active frame.
    DocumentNumbers::readWithin(_node, L"TimeShowing", _scene.TimeShowing, 0.0f, cCameraProperty::kLongestScene,
                                "Comics");
}

// Without scenes nothing starts and started stays false, which later makes fadeOutComics show the
// screen for its fade and onFadeOutComics discard it.
void cComics::startComics()
{
    ENGINE_TRY
        if (scenes.empty())
            return;
        started = true;
        Fade->fade(startFade);
        enable();
        show();
        stopMusic();
        cGameSounds* sounds = cGameSounds::getInstance();
        if (sounds)
            music = sounds->playComicsMusic(kind);
        // Music begun while the logic is paused is paused at once; enabled or process resumes it
        // later.
        cLogic* logic = cLogic::getInstance();
        if (music && logic && logic->isPaused())
            if (cSoundManager* manager = cSoundManager::getInstance())
                manager->pause(music);
        if (kind == 1 && sounds)
            sounds->stopMusic();
    ENGINE_CATCH("void cComics::startComics()")
}

// The screen owns the sound object and deletes it here. Clearing the pointer lets startComics,
// fadeOutComics and the destructor each call this without deleting it twice.
void cComics::stopMusic()
{
    if (!music)
        return;
    if (cSoundManager* manager = cSoundManager::getInstance())
        if (manager->isPlaying(music))
            manager->stop(music);
    delete music;
    music = nullptr;
}

void cComics::enabled()
{
    ENGINE_TRY
        cBack::enabled();
        // Playing a sound that is not paused would start it again from its beginning.
        if (music && music->paused)
            if (cSoundManager* manager = cSoundManager::getInstance())
                manager->resume(music);
    ENGINE_CATCH("void cComics::enabled()")
}

void cComics::disabled()
{
    ENGINE_TRY
        cBack::disabled();
        cSoundManager* manager = cSoundManager::getInstance();
        if (music && manager && manager->isPlaying(music))
            manager->pause(music);
    ENGINE_CATCH("void cComics::disabled()")
}

void cComics::process()
{
    ENGINE_TRY
        cBack::process();
        if (music && music->paused)
            if (cSoundManager* manager = cSoundManager::getInstance())
                manager->resume(music);
        if (!isVisible() || !isEnabled() || getFadeState() != 0 || ending || scenes.empty())
            return;
        // Not again while a change waits: a scene without length would run through the whole story.
        if (!switchPending && sceneClock >= scenes[currentScene].TimeShowing) {
            goToNextScene();
            return;
        }
        if (switchPending) {
            if (Fade->isFinished())
                switchScene();
            return;
        }
        sceneClock += frameTime();
        // Reaching a text ends the fast-forward: with texts at 2 and 6 seconds in a longer scene
        // and the clock at 1, Next runs to 2, a second press to 6, and a third changes the scene.
        if (!pendingTimes.empty() && pendingTimes.front() <= sceneClock) {
            pendingTimes.pop_front();
            setTimeScale(1.0f);
        }
        placeByCamera(scenes[currentScene]);
    ENGINE_CATCH("void cComics::process()")
}

// Until switchScene runs, nextScene is ahead of currentScene, which still names the scene on view.
// After the last of three scenes nextScene becomes 3 and the story ends, with currentScene still a
// valid index.
void cComics::goToNextScene()
{
    ++nextScene;
    if (nextScene >= scenes.size()) {
        fadeOutComics();
        return;
    }
    Fade->fade(sceneOutFade);
    // Reset here rather than in switchScene: process does not advance the clock while the change
    // waits, so the new scene begins at 0.
    sceneClock = 0.0f;
    switchPending = true;
    // A fast-forward ends with its scene; the fade to black runs at the normal speed.
    setTimeScale(1.0f);
}

void cComics::switchScene()
{
    switchPending = false;
    Fade->fade(sceneInFade);
    sScene& old = scenes[currentScene];
    hideItems(old.texts);
    hideItems(old.multilineTexts);
    hideItems(old.pictures);
    hideItems(old.stillPictures);
    currentScene = nextScene;
    pendingTimes = scenes[currentScene].textTimes;
    // Next pressed during the fade, with texts of the old scene still pending, turns the
    // fast-forward on again; the new scene must not inherit it.
    setTimeScale(1.0f);
}

// Scales the scene's pictures and texts about the camera's centre: with centre 100, base 300 and
// scale 1.5, the position is 100 + 200 * 1.5 = 400. It starts from the base values, not from the
// current ones, or the zoom would build up from frame to frame.
void cComics::placeByCamera(sScene& _scene)
{
    Vector2 centre;
    Float s = 1.0f;
    cCameraProperty::cameraAt(_scene.cameras, sceneClock, centre, s);
    for (cComicsPyroItem* picture : _scene.pictures) {
        const Vector3& base = picture->getBaseScale();
        picture->setScale(Vector3(base.x * s, base.y * s, base.z * s));
        if (picture->getResize())
            picture->setSize(picture->getBaseSize() * s);
        picture->setEffectsScale(s);
        picture->setPosition(centre + (picture->getBasePosition() - centre) * s);
        if (!picture->isShown() && sceneClock >= picture->getTimeShow())
            picture->startShowing();
    }
    // Still pictures and multi-line texts are only timed here; the camera neither moves nor scales
    // them.
    showDue(_scene.stillPictures, sceneClock);
    for (cComicsText* text : _scene.texts) {
        text->setMultiplier(text->getBaseMultiplier() * s);
        text->setPosition(centre + (text->getBasePosition() - centre) * s);
        if (!text->isShown() && sceneClock >= text->getTimeShow())
            text->startShowing();
    }
    showDue(_scene.multilineTexts, sceneClock);
}

void cComics::fadeOutComics()
{
    ENGINE_TRY
        if (ending)
            return;
        ending = true;
        // Skip during a fast-forward must not leave the whole game running faster.
        setTimeScale(1.0f);
        setParent(nullptr);
        // A story never started (none found) still ends through its fade.
        if (!started) {
            enable();
            show();
        }
        lock();
        Fade->setDeep(fadeOwnDepth);
        Fade->fade(endFade);
        stopMusic();
        if (kind == 1)
            if (cGameSounds* sounds = cGameSounds::getInstance())
                sounds->playMusic();
    ENGINE_CATCH("void cComics::fadeOutComics()")
}

// While a multi-line text is still to come, this runs the timer 100 times faster, and process sets
// it back to 1 at that text.
void cComics::onNext(cView* _sender)
{
    ENGINE_TRY
        (void)_sender;
        cComics* screen = getInstance();
        if (!screen || screen->ending || screen->scenes.empty())
            return;
        if (!screen->pendingTimes.empty())
            setTimeScale(100.0f);
        else
            screen->goToNextScene();
    ENGINE_CATCH("void cComics::onNext(cView* _sender)")
}

void cComics::onSkip(cView* _sender)
{
    ENGINE_TRY
        (void)_sender;
        if (cComics* screen = getInstance())
            screen->fadeOutComics();
    ENGINE_CATCH("void cComics::onSkip(cView* _sender)")
}

void cComics::onFadeOutComics(void* _data)
{
    ENGINE_TRY
        (void)_data;
        // The instance is looked up after this call, not before, so that no pointer is held across
        // what the application does with the screen.
        cApplication::onComicsFinished();
        // Only the comics module discards a screen it started; any other goes here.
        cComics* screen = getInstance();
        if (screen && !screen->started)
            discard(screen);
    ENGINE_CATCH("void cComics::onFadeOutComics(void* _data)")
}
