#pragma once
// The registry and referee of matches while a board exists. For now it holds the
// test queue alone, which the cell table's own match pass feeds and
// `testMatchAll` drains without scoring; the play queue, the scoring, the texts,
// the prototypes and the patterns come with the matcher's own work.

#include "Game/Board/Matches/cBasicMatch.h"

#include "engine/util/cSingleton.h"

#include <vector>

class cMatcher : public Engine::cSingleton<cMatcher> {
public:
    // Insertion order, so that runs and tests are reproducible.
    using QUEUE = std::vector<cMatch*>;

    cMatcher();
    ~cMatcher() override;

    // Analyses the match and merges it into every queued match it shares a node
    // with; the queue owns it from then on.
    virtual void addTestMatch(cMatch* _match);
    // Runs every ready match of the test queue; whether one ran.
    virtual Engine::Bool testMatchAll();

private:
    static void enqueue(QUEUE& _queue, cMatch* _match);

    QUEUE testQueue;
};
