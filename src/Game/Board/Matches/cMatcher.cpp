/*
 * Collects matches, joins those that share items, and carries them out once they are ready.
 * Matches enter through addMatch() or addTestMatch(), are analysed and merged in enqueue(), and
 * leave their queue through matchAll() or testMatchAll(). The matcher owns what is queued: each
 * match deletes itself when it is realised, so a pointer must leave the queue before that happens.
 * It also reads the score texts, the match lengths and the explosion patterns from an XML document
 * and hands them out.
 */
#include "Game/Board/Matches/cMatcher.h"

#include "Common/cPlayer.h"

#include "engine/config/cStringManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/SysLog.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <algorithm>

using namespace Engine;

namespace {

// Without a string manager the key itself serves as the text.
WString translatedName(const WString& _key)
{
    return cStringManager::exists() ? cStringManager::getInstance()->getString(_key) : _key;
}

// Parsed into a temporary first, so a text that does not read keeps the value.
template <class T>
void readAttribute(iXML* _node, const wchar_t* _name, T& _value)
{
    const WString& text = (*_node)[_name];
    if (text.empty())
        return;
    T parsed = _value;
    fromString(text, parsed);
    _value = parsed;
}

} // namespace

cMatcher::cMatcher()
{
    ENGINE_TRY
        // The grid runs headless in tools and tests: without resources the defaults stand.
        if (cResourceManager::exists())
            loadXML(cResourceManager::getInstance()->getXML(kDocument));
    ENGINE_CATCH("cMatcher::cMatcher()")
}

// A destructor is noexcept by default, so an exception leaving it would end the program, and match
// destructors are declared as able to throw. The body therefore runs inside sysLogFailuresOf.
// Matches still queued are deleted without being carried out.
cMatcher::~cMatcher()
{
    sysLogFailuresOf([this] {
        ENGINE_TRY
            for (auto& entry : prototypes)
                if (entry.second.match)
                    entry.second.match->realise();
            prototypes.clear();
            for (QUEUE* pending : {&queue, &testQueue}) {
                QUEUE matches;
                // The matches are moved to a local list first, so the list being walked does not
                // change if the member queue does.
                matches.swap(*pending);
                for (cMatch* match : matches)
                    match->realise();
            }
        ENGINE_CATCH("cMatcher::~cMatcher()")
    });
}

void cMatcher::loadTexts(iXML* _node, Bool _keyed, SCORE_TEXTS& _texts)
{
    const UInt count = _node->getChildCount();
    for (UInt i = 0; i < count; ++i) {
        iXML* child = nullptr;
        if (!_node->get(i, child) || !child)
            continue;
        sScoreText text;
        // Without keys the position in the document counts, including children that are skipped:
        // if child 1 cannot be read, the texts get keys 0 and 2. With keys, a child lacking
        // "Combo" gets 0.
        text.key = i;
        if (_keyed) {
            text.key = 0;
            readAttribute(child, L"Combo", text.key);
        }
        text.text = translatedName((*child)[L"String"]);
        readAttribute(child, L"Size", text.size);
        _texts.push_back(text);
    }
    if (!_texts.empty())
        _texts.back().isLast = true;
}

// Each section is optional; values whose section or attribute is absent stay as they were.
void cMatcher::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        iXML* node = nullptr;
        if (xml_doc->get("Combo", node))
            loadTexts(node, true, comboTexts);
        if (xml_doc->get("Single", node))
            loadTexts(node, false, singleTexts);
        iXML* special = nullptr;
        if (xml_doc->get("SpecMatches", special)) {
            readAttribute(special, L"BombMatchLength", bombMatchLength);
            readAttribute(special, L"LineLightningMatchLength", lineLightningMatchLength);
            readAttribute(special, L"CrossLightningMatchLength", crossLightningMatchLength);
            if (special->get("MatchBombPattern", node))
                matchBombPattern.loadXML(node);
            if (special->get("BombPatterns", node))
                bombPatterns.loadXML(node);
            if (special->get("FrogPatterns", node))
                frogPatterns.loadXML(node);
            if (special->get("ExtinguisherPatterns", node))
                extinguisherPatterns.loadXML(node);
        }
    ENGINE_CATCH("void cMatcher::loadXML(iXML* xml_doc)")
}

// Returns null both without a resource manager and when the document has no node of that name.
iXML* cMatcher::findPrototypeNode(const String& _id)
{
    if (!cResourceManager::exists())
        return nullptr;
    iXML* node = nullptr;
    return cResourceManager::getInstance()->getXML(kDocument)->get(_id, node) ? node : nullptr;
}

Bool cMatcher::hasMatches() const { return !queue.empty(); }

// The match already queued absorbs the new one and keeps its own kind and flags; the new one is
// deleted. A caller must therefore not use its pointer after adding a match, as it may be gone.
void cMatcher::enqueue(QUEUE& _queue, cMatch* _match)
{
    _match->analyze();
    // A merged graph has grown and may now touch further matches, so the scan is repeated with it.
    // With A and B queued and C sharing items with both, A absorbs C and leaves the queue, then B
    // absorbs A, and B alone is put back.
    for (Bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < _queue.size(); ++i) {
            cMatch* other = _queue[i];
            if (other == _match)
                continue;
            const auto& nodes = _match->getNodeList();
            if (std::none_of(nodes.begin(), nodes.end(), [other](cBasicItem* node) { return other->hasNode(node); }))
                continue;
            other->addGraph(*_match);
            // The absorbed match may have been queued itself (added again after a change).
            _queue.erase(std::remove(_queue.begin(), _queue.end(), _match), _queue.end());
            // The pointer had to leave the queue before this call, which deletes the match. The
            // nodes reference above dies with it, so the loop is left without touching it again.
            _match->realise();
            other->analyze();
            _queue.erase(std::find(_queue.begin(), _queue.end(), other));
            _match = other;
            merged = !_queue.empty();
            break;
        }
    }
    // A match added a second time without merging is already queued and keeps its place, while a
    // merged one goes to the back.
    if (std::find(_queue.begin(), _queue.end(), _match) == _queue.end())
        _queue.push_back(_match);
}

void cMatcher::addMatch(cMatch* _match)
{
    ENGINE_TRY
        enqueue(queue, _match);
    ENGINE_CATCH("void cMatcher::addMatch( cMatch* _match )")
}

void cMatcher::addTestMatch(cMatch* _match)
{
    ENGINE_TRY
        enqueue(testQueue, _match);
    ENGINE_CATCH("void cMatcher::addTestMatch( cMatch* _match )")
}

namespace {

// Takes the first ready match out of the queue, or null.
cMatch* takeReady(cMatcher::QUEUE& _queue)
{
    for (auto queued = _queue.begin(); queued != _queue.end(); ++queued)
        if ((*queued)->isReady()) {
            cMatch* ready = *queued;
            // The match is taken out before it runs, because match() ends by deleting it.
            _queue.erase(queued);
            return ready;
        }
    return nullptr;
}

} // namespace

// Returns whether at least one match was carried out. Matches that are not ready stay queued for a
// later call.
Bool cMatcher::matchAll()
{
    ENGINE_TRY
        Bool realised = false;
        UInt total = 0;
        // The queue may change under `match()` (a running match can report new ones),
        // so every pass starts again from its front.
        while (cMatch* ready = takeReady(queue)) {
            // Scoring and counting must come before match(), after which the pointer is dead.
            scoreMatch(ready);
            total += ready->getNodeCount();
            ready->match();
            realised = true;
        }
        if (cPlayer::exists()) {
            cPlayer* player = cPlayer::getInstance();
            // The record compares the sum over all matches of this call, so matches of 3 and 4
            // items count as 7. It is raised only once act 0 is complete.
            if (player->getMaxMatchLength() < total && player->isActComplete(0))
                player->setMaxMatchLength(total);
        }
        return realised;
    ENGINE_CATCH("Bool cMatcher::matchAll()")
}

// Test matches are neither scored nor counted towards the player's record.
Bool cMatcher::testMatchAll()
{
    ENGINE_TRY
        Bool realised = false;
        while (cMatch* ready = takeReady(testQueue)) {
            ready->match();
            realised = true;
        }
        return realised;
    ENGINE_CATCH("Bool cMatcher::testMatchAll()")
}

const cMatcher::eItemColor& cMatcher::getComboColor() const { return comboColor; }
const UInt& cMatcher::getComboCount() const { return comboCount; }

void cMatcher::cancel()
{
    ENGINE_TRY
        QUEUE matches;
        // The queue is emptied before the matches are cancelled, so a match added during this
        // stays queued for later. The test queue is not touched.
        matches.swap(queue);
        for (cMatch* match : matches)
            match->cancel();
    ENGINE_CATCH("void cMatcher::cancel()")
}

const UInt& cMatcher::getBombMatchLength() const { return bombMatchLength; }
const UInt& cMatcher::getLineLightningMatchLength() const { return lineLightningMatchLength; }
const UInt& cMatcher::getCrossLightningMatchLength() const { return crossLightningMatchLength; }
const cBoardPattern& cMatcher::getMatchBombPattern() const { return matchBombPattern; }

// An index past the end gives the last pattern: index 5 of 3 patterns yields pattern 2. The
// fallback is logged once per _logged flag, and the callers pass a separate flag for each kind.
const cBoardPattern& cMatcher::clampedPattern(const cBoardPatterns& _patterns, UInt _index, const char* _name,
                                              Bool& _logged)
{
    // Static because a reference to it is returned and must outlive the call.
    static const cBoardPattern empty;
    const UInt count = _patterns.getCount();
    if (_index < count)
        return _patterns.getPattern(_index);
    if (!_logged) {
        _logged = true;
        sysLog(String("cMatcher: no ") + _name + " pattern " + toString(Int(_index)) + " of "
               + toString(Int(count)) + ", using " + (count ? "the last one" : "an empty one"));
    }
    // The check for zero matters because count is unsigned: 0 - 1 would wrap to a huge index.
    return count ? _patterns.getPattern(count - 1) : empty;
}

const cBoardPattern& cMatcher::getBombPattern(const UInt& _index) const
{
    return clampedPattern(bombPatterns, _index, "bomb", bombClampLogged);
}

const cBoardPattern& cMatcher::getFrogPattern(const UInt& _index) const
{
    return clampedPattern(frogPatterns, _index, "frog", frogClampLogged);
}

const cBoardPattern& cMatcher::getExtinguisherPattern(const UInt& _index) const
{
    return clampedPattern(extinguisherPatterns, _index, "extinguisher", extinguisherClampLogged);
}
