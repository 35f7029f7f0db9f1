#pragma once
// The comics screen: plays one story of "Comics/Comics.xml" scene by scene.
// Each scene shows its pictures, texts and still pictures on a timetable while
// a camera zooms over it; a black fade covers the change of scene. Next
// fast-forwards to the next multi-line text or moves to the next scene, Skip
// ends the story. The end fades to black and hands over to the application.
//
// Kind k plays the element "Comics<k+1>": 0 the opening story, 1 the closing
// one (which silences the main theme while it plays); kind -1 takes the first
// element whose "level" is -1.

#include "Comics/cCameraProperty.h"
#include "Comics/cComicsItem.h"
#include "Effects/cFadeEffect.h"

#include "engine/Ui/cBack.h"
#include "engine/util/cSingleton.h"

#include <list>
#include <vector>

namespace Engine {
class cMultilineText;
class cPicture;
class cTextAnimButton;
struct sSound;
} // namespace Engine

class cComics : public Engine::cSingleton<cComics>, public Engine::cBack {
public:
    using Engine::cSingleton<cComics>::getInstance;

    class cComicsText;
    class cComicsPyroItem;
    using cComicsMultilineText = cComicsItem<Engine::cMultilineText>;
    using cComicsStillPicture = cComicsItem<Engine::cPicture>;

    struct sScene {
        std::vector<cComicsText*> texts;
        std::vector<cComicsMultilineText*> multilineTexts;
        std::vector<cComicsPyroItem*> pictures;
        // Ends with a point at the scene's last item time that repeats the point before it.
        std::vector<cCameraProperty> cameras;
        // The "TimeShow" of each multi-line text: the stops of Next's fast-forward.
        std::list<Engine::Float> textTimes;
        // The scene's length in seconds.
        Engine::Float TimeShowing = 0.0f;
        std::vector<cComicsStillPicture*> stillPictures;
    };

    // Builds the buttons and the black fade and reads the document; the
    // scenes come with `loadScenes`.
    explicit cComics(Engine::Int _kind);
    ~cComics() noexcept override;

    void loadXML(Engine::iXML* xml_doc) override;
    void process() override;
    void enabled() override;
    void disabled() override;

    // Fails with "Comics scenes not found" on a comics element without scenes.
    void loadScenes();
    void startComics();
    // Ends the story: fades to black and then calls the application. Only the
    // first call counts. A screen that never started (nothing found) shows for
    // its end fade and discards itself after it.
    void fadeOutComics();

    static void onNext(Engine::cView* _sender);
    static void onSkip(Engine::cView* _sender);
    static void onFadeOutComics(void* _data);

    Engine::Int getKind() const { return kind; }
    // Whether the document holds the element of the kind; without it the
    // caller ends the comics at once.
    Engine::Bool isFound() const { return found; }
    const std::vector<sScene>& getScenes() const { return scenes; }
    const std::list<Engine::Float>& getPendingTimes() const { return pendingTimes; }
    Engine::Float getSceneClock() const { return sceneClock; }
    Engine::UInt getCurrentScene() const { return currentScene; }
    Engine::UInt getNextScene() const { return nextScene; }
    Engine::Bool isSwitchPending() const { return switchPending; }
    Engine::Bool isEnding() const { return ending; }
    Engine::cTextAnimButton* getNextButton() const { return NextButton; }
    Engine::cTextAnimButton* getSkipButton() const { return SkipButton; }
    cFadeEffect* getFade() const { return Fade; }
    Engine::Float getFadeDepth() const { return fadeDepth; }
    Engine::Float getFadeOwnDepth() const { return fadeOwnDepth; }
    Engine::sSound* getMusic() const { return music; }
    const Engine::String& getMusicName() const { return musicName; }

private:
    void chooseComics(Engine::iXML* xml_doc);
    void loadScene(Engine::iXML* _node, sScene& _scene);
    // Moves on to the next scene behind the fade, or ends after the last.
    void goToNextScene();
    void switchScene();
    void placeByCamera(sScene& _scene);
    void stopMusic();

    std::vector<sScene> scenes;
    std::list<Engine::Float> pendingTimes;
    Engine::cTextAnimButton* NextButton = nullptr;
    Engine::cTextAnimButton* SkipButton = nullptr;
    cFadeEffect* Fade = nullptr;
    cFadeEffect::sParams startFade;
    cFadeEffect::sParams endFade;
    cFadeEffect::sParams sceneInFade;
    cFadeEffect::sParams sceneOutFade;
    Engine::Float fadeDepth = 0.0f;
    Engine::Float fadeOwnDepth = 0.0f;
    Engine::Float sceneClock = 0.0f;
    Engine::UInt currentScene = 0;
    Engine::UInt nextScene = 0;
    Engine::Int kind;
    Engine::Bool switchPending = false;
    Engine::Bool found = false;
    Engine::Bool started = false;
    Engine::Bool ending = false;
    Engine::sSound* music = nullptr;
    Engine::String musicName;
    Engine::iXML* comicsNode = nullptr;
    Engine::iXML* document = nullptr;
};
