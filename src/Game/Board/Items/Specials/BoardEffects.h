#pragma once

// The effects a special piece starts over the board: made by the effects
// manager, shown as children of the board's view so they move and hide with it.

#include "Effects/cEffectsManager.h"
#include "Game/Board/Matches/iScoringHost.h"

#include "engine/Ui/cView.h"

namespace BoardEffects {

inline Engine::cView* boardView()
{
    return iScoringHost::current ? iScoringHost::current->getBoardView() : nullptr;
}

template <class T>
T* effect(const Engine::String& _id)
{
    return cEffectsManager::exists() ? cEffectsManager::getInstance()->createEffect<T>(_id) : nullptr;
}

template <class T>
void underBoard(T* _effect)
{
    if (Engine::cView* board = boardView())
        _effect->setParent(board);
    _effect->show();
}

} // namespace BoardEffects
