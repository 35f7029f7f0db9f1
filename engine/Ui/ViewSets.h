#pragma once
// The process-wide sets of views that the frame walks instead of the tree.
//
// Views join and leave these sets through their events. While a process set is
// walked, additions and removals wait in its pending sets and are applied when
// the walk ends, so a handler may enable or disable any view, itself included.

#include <set>

namespace Engine {

class cView;
class cFrameRest;

namespace UI {

using VIEW_SET = std::set<cView*>;

void addToProcess(cView* _view);
void removeFromProcess(cView* _view);
void addToAbsoluteProcess(cView* _view);
void removeFromAbsoluteProcess(cView* _view);

void beginProcess();
void beginAbsoluteProcess();
void applyProcessChanges();
void applyAbsoluteProcessChanges();

// What the frame's passes walk; a view waiting in a removed set is skipped.
const VIEW_SET& getProcess();
const VIEW_SET& getProcessRemoved();
const VIEW_SET& getAbsoluteProcess();
const VIEW_SET& getAbsoluteProcessRemoved();

// The views with a running fade.
VIEW_SET& getTransparenty();

// The passes of one frame, in this order: absoluteProcess of every
// absolute-enabled view, process of every enabled view that is not fading, and
// one step of every running fade (a view whose fade ended leaves the set).
// The fade pass tells _rest that the frames move while a fade runs (null:
// nobody asks).
void absoluteProcessPass();
void processPass();
void transparencyPass(cFrameRest* _rest = nullptr);
// After the frame's steps: when the views in both process sets (fading ones
// aside) change next, each as its own step left it.
void askViewRests(cFrameRest& _rest);

// The draw pass over the controls' draw list.
void drawControls();

} // namespace UI
} // namespace Engine
