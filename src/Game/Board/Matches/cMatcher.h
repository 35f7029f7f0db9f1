#pragma once
// The registry and referee of matches while a board exists. It makes every
// match by copying a prototype read from "Game/Board/Matches.xml", queues the
// matches that play reports and merges those sharing an item, and once per frame
// scores and runs the ready ones. A second queue serves the random board fill,
// which runs its matches unscored. It also keeps the running combo, the score
// texts and the thresholds and patterns of the special matches and items.

#include "Game/Board/Matches/cBasicMatch.h"
#include "Game/Board/cBoardPattern.h"
#include "Game/Board/cBoardPatterns.h"

#include "engine/util/ErrorCallStack.h"
#include "engine/util/Vector.h"
#include "engine/util/cSingleton.h"

#include <map>
#include <typeindex>
#include <vector>

namespace Engine {
class iXML;
}
class iScoringHost;

class cMatcher : public Engine::cSingleton<cMatcher> {
public:
    using eItemColor = cBasicItem::eItemColor;
    // Insertion order, so that runs, tests and replays are reproducible.
    using QUEUE = std::vector<cMatch*>;

    // One fly-text template: the count or index it is for, the text with "XXX"
    // standing for the score, and a factor on the text's size.
    struct sScoreText {
        Engine::UInt key = 0;
        Engine::WString text;
        Engine::Bool isLast = false;
        Engine::Float size = 1.0f;
    };
    using SCORE_TEXTS = std::vector<sScoreText>;

    static constexpr const char* kDocument = "Game/Board/Matches.xml";

    // Loads the document when a resource manager exists.
    cMatcher();
    ~cMatcher() override;

    virtual void loadXML(Engine::iXML* xml_doc);
    virtual Engine::Bool hasMatches() const;
    // Analyses the match and merges it into every queued match it shares a node
    // with; the queue owns it from then on.
    virtual void addMatch(cMatch* _match);
    // Scores and runs every ready match of the play queue; whether one ran.
    virtual Engine::Bool matchAll();
    virtual void addTestMatch(cMatch* _match);
    // Runs every ready match of the test queue, unscored; whether one ran.
    virtual Engine::Bool testMatchAll();
    virtual const eItemColor& getComboColor() const;
    virtual const Engine::UInt& getComboCount() const;
    // Cancels and forgets the play queue; the test queue and the combo stay.
    virtual void cancel();
    virtual const Engine::UInt& getBombMatchLength() const;
    virtual const Engine::UInt& getLineLightningMatchLength() const;
    virtual const Engine::UInt& getCrossLightningMatchLength() const;
    virtual const cBoardPattern& getMatchBombPattern() const;
    // An index past the list gives its last pattern (an empty one for an empty
    // list); the first such request of each list is logged.
    virtual const cBoardPattern& getBombPattern(const Engine::UInt& _index) const;
    virtual const cBoardPattern& getFrogPattern(const Engine::UInt& _index) const;
    virtual const cBoardPattern& getExtinguisherPattern(const Engine::UInt& _index) const;

    // Reads the id's prototype of class T once; an id the document lacks is
    // remembered as none.
    template <class T>
    void prepareMatch(Engine::String id);
    // A copy of the id's prototype that the caller owns, or null.
    template <class T>
    T* createMatch(Engine::String id);

    // A score with the combo text of that count, or the single text of that
    // index (the item's block kind), rising at the point in board coordinates.
    void showComboScores(const Engine::UInt& _combo, const Engine::ULong& _scores, const Engine::Vector2& _pos);
    void showSingleScores(const Engine::UInt& _index, const Engine::ULong& _scores, const Engine::Vector2& _pos);

    const SCORE_TEXTS& getComboTexts() const { return comboTexts; }
    const SCORE_TEXTS& getSingleTexts() const { return singleTexts; }
    const QUEUE& getQueue() const { return queue; }
    const QUEUE& getTestQueue() const { return testQueue; }

private:
    struct sPrototype {
        cMatch* match = nullptr;
        std::type_index type = typeid(void);
    };

    static void enqueue(QUEUE& _queue, cMatch* _match);
    static void loadTexts(Engine::iXML* _node, Engine::Bool _keyed, SCORE_TEXTS& _texts);
    // The element of the id in the document, or null.
    static Engine::iXML* findPrototypeNode(const Engine::String& _id);
    static const sScoreText* findText(const SCORE_TEXTS& _texts, Engine::UInt _key);
    // The pattern at the index, or the clamped one; `_logged` keeps the log to once.
    static const cBoardPattern& clampedPattern(const cBoardPatterns& _patterns, Engine::UInt _index,
                                               const char* _name, Engine::Bool& _logged);
    Engine::Bool scoreMatch(cMatch* _match);
    void updateComboRecord() const;
    void showScores(const sScoreText* _text, Engine::ULong _scores, const Engine::Vector2& _pos);
    iScoringHost* host() const;

    QUEUE queue;
    QUEUE testQueue;
    SCORE_TEXTS comboTexts;
    SCORE_TEXTS singleTexts;
    eItemColor comboColor = cBasicItem::COLOR_ANY;
    Engine::UInt comboCount = 0;
    cBoardPattern matchBombPattern;
    cBoardPatterns bombPatterns;
    cBoardPatterns frogPatterns;
    cBoardPatterns extinguisherPatterns;
    Engine::UInt bombMatchLength = 4;
    Engine::UInt lineLightningMatchLength = 5;
    Engine::UInt crossLightningMatchLength = 5;
    std::map<Engine::String, sPrototype> prototypes;
    mutable Engine::Bool bombClampLogged = false;
    mutable Engine::Bool frogClampLogged = false;
    mutable Engine::Bool extinguisherClampLogged = false;
};

template <class T>
void cMatcher::prepareMatch(Engine::String id)
{
    ENGINE_TRY
        if (prototypes.count(id))
            return;
        sPrototype& entry = prototypes[id];
        if (Engine::iXML* node = findPrototypeNode(id)) {
            T* prototype = new T();
            try {
                prototype->loadXML(node);
            } catch (...) {
                prototype->realise();
                throw;
            }
            entry.match = prototype;
            entry.type = typeid(T);
        }
    ENGINE_CATCH("void cMatcher::prepareMatch<T>(String id)")
}

template <class T>
T* cMatcher::createMatch(Engine::String id)
{
    ENGINE_TRY
        prepareMatch<T>(id);
        const sPrototype& entry = prototypes[id];
        // An id asked as another class than its prototype's gets none rather than a
        // copy of something it is not.
        if (!entry.match || entry.type != std::type_index(typeid(T)))
            return nullptr;
        return new T(*static_cast<T*>(entry.match));
    ENGINE_CATCH("T * cMatcher::createMatch<T>(String id)")
}
