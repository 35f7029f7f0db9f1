#include "Game/Board/Matches/cMatcher.h"

#include "engine/util/ErrorCallStack.h"

#include <algorithm>

using namespace Engine;

cMatcher::cMatcher() = default;

cMatcher::~cMatcher()
{
    for (cMatch* match : testQueue)
        match->realise();
    testQueue.clear();
}

void cMatcher::enqueue(QUEUE& _queue, cMatch* _match)
{
    _match->analyze();
    Bool merged = true;
    while (merged && !_queue.empty()) {
        merged = false;
        for (auto queued = _queue.begin(); queued != _queue.end(); ++queued) {
            cMatch* other = *queued;
            if (other == _match)
                continue;
            const auto& nodes = _match->getNodeList();
            const Bool touches =
                std::any_of(nodes.begin(), nodes.end(), [other](cBasicItem* node) { return other->hasNode(node); });
            if (!touches)
                continue;
            other->addGraph(*_match);
            _queue.erase(std::remove(_queue.begin(), _queue.end(), _match), _queue.end());
            _match->realise();
            other->analyze();
            _queue.erase(std::find(_queue.begin(), _queue.end(), other));
            _match = other;
            merged = true;
            break;
        }
    }
    if (std::find(_queue.begin(), _queue.end(), _match) == _queue.end())
        _queue.push_back(_match);
}

void cMatcher::addTestMatch(cMatch* _match)
{
    ENGINE_TRY
        enqueue(testQueue, _match);
    ENGINE_CATCH("void cMatcher::addTestMatch( cMatch* _match )")
}

Bool cMatcher::testMatchAll()
{
    ENGINE_TRY
        Bool realised = false;
        for (Bool found = true; found;) {
            found = false;
            for (auto queued = testQueue.begin(); queued != testQueue.end(); ++queued) {
                if (!(*queued)->isReady())
                    continue;
                cMatch* ready = *queued;
                testQueue.erase(queued);
                ready->match();
                realised = found = true;
                break;
            }
        }
        return realised;
    ENGINE_CATCH("Bool cMatcher::testMatchAll()")
}
