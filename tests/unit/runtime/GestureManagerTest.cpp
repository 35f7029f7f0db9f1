/*
 * Drives the gesture manager without a real mouse or touch screen. Wheel turns go straight into
 * the manager, while touches come from a scripted source whose current frame the test replaces
 * before each update. Both kinds of input arrive at the listeners as a point and an amount, which
 * a recording listener keeps for comparison with the expected list. The last test covers the
 * manager with no source and its ownership of the one it is given.
 */
#include "engine/runtime/cGestureManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;

namespace {

struct Gesture {
    Float x;
    Float y;
    Float amount;
    bool operator==(const Gesture& o) const { return x == o.x && y == o.y && amount == o.amount; }
};

// Lets a failed comparison print the gestures as numbers, where GoogleTest would otherwise show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Gesture& g)
{
    return out << "(" << g.x << ", " << g.y << ": " << g.amount << ")";
}

class RecordingListener : public iGestureListener {
public:
    void onGesture(const Vector2& _point, Float _amount) override { seen.push_back({_point.x, _point.y, _amount}); }
    std::vector<Gesture> seen;
};

struct Touch {
    Long id;
    Float x;
    Float y;
};
using TouchFrame = std::vector<Touch>;

class ScriptedTouches : public iTouchSource {
public:
    explicit ScriptedTouches(bool* _deleted = nullptr) : deleted(_deleted) {}
    ~ScriptedTouches() override
    {
        if (deleted)
            *deleted = true;
    }

    Int getTouchCount() override { return static_cast<Int>(current.size()); }
    Long getTouchId(Int _index) override { return current.at(_index).id; }
    // An id absent from the current frame leaves both outputs as the caller had them.
    void getTouchPosition(Long _id, Float& _x, Float& _y) override
    {
        for (const Touch& t : current)
            if (t.id == _id) {
                _x = t.x;
                _y = t.y;
            }
    }

    TouchFrame current;

private:
    bool* deleted;
};

} // namespace

TEST(GestureManager, WheelReachesEveryListenerInOrder)
{
    cGestureManager manager;
    manager.onMouseWheel(Vector2(1.0f, 2.0f), 1.0f); // nobody listens: nothing happens

    std::vector<int> order;
    struct Ordered : iGestureListener {
        Ordered(std::vector<int>& _order, int _id) : order(_order), id(_id) {}
        void onGesture(const Vector2&, Float) override { order.push_back(id); }
        std::vector<int>& order;
        int id;
    };
    Ordered first(order, 1);
    Ordered second(order, 2);
    RecordingListener recorder;
    manager.addListener(&first);
    manager.addListener(&recorder);
    manager.addListener(&second);

    manager.onMouseWheel(Vector2(10.0f, 20.0f), -0.5f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(recorder.seen, (std::vector<Gesture>{{10.0f, 20.0f, -0.5f}}));

    // After the removal one more turn adds just a 2, so the order grows from 1, 2 to 1, 2, 2.
    manager.removeListener(&first);
    manager.onMouseWheel(Vector2(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

TEST(GestureManager, PinchReportsHowMuchTwoTouchesMovedTogether)
{
    struct Case {
        const char* what;
        std::vector<TouchFrame> frames;
        std::vector<Gesture> expected;
    };
    // The amount is the old distance between the fingers less the new one, so closing in is
    // positive: 10 apart, then 6, gives 4. The point is the middle of the new positions: spreading
    // from 6 to 10 along y reports y 5, not 3. A gesture needs the same two ids in two successive
    // frames.
    const Case cases[] = {
        {"one touch", {{{1, 0, 0}}, {{1, 5, 5}}}, {}},
        {"fingers closing in",
         {{{1, 0, 0}, {2, 10, 0}}, {{1, 2, 0}, {2, 8, 0}}, {{1, 4, 0}, {2, 6, 0}}},
         {{5, 0, 4}, {5, 0, 4}}},
        {"fingers spreading", {{{1, 0, 0}, {2, 0, 6}}, {{1, 0, 0}, {2, 0, 10}}}, {{0, 5, -4}}},
        {"a third finger stops it; two again start afresh",
         {{{1, 0, 0}, {2, 10, 0}},
          {{1, 0, 0}, {2, 10, 0}, {3, 20, 0}},
          {{1, 0, 0}, {2, 8, 0}},
          {{1, 0, 0}, {2, 6, 0}}},
         {{3, 0, 2}}},
        {"other touches start a new gesture",
         {{{1, 0, 0}, {2, 10, 0}}, {{3, 0, 0}, {4, 4, 0}}, {{3, 0, 0}, {4, 6, 0}}},
         {{3, 0, -2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cGestureManager manager;
        // The manager takes ownership and deletes the source; the test keeps the pointer just to
        // change its frame.
        auto* touches = new ScriptedTouches;
        manager.setTouchSource(touches);
        RecordingListener recorder;
        manager.addListener(&recorder);
        for (const TouchFrame& f : c.frames) {
            touches->current = f;
            manager.update();
        }
        EXPECT_EQ(recorder.seen, c.expected);
    }
}

TEST(GestureManager, WithoutTouchSourceUpdateDoesNothingAndTheSourceDiesWithTheManager)
{
    RecordingListener recorder;
    bool deleted = false;
    {
        cGestureManager manager;
        manager.addListener(&recorder);
        manager.update();
        EXPECT_EQ(manager.getTouchSource(), nullptr);
        manager.setTouchSource(new ScriptedTouches(&deleted));
    }
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(recorder.seen.empty());
}
