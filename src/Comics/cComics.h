#pragma once
// The comics screen. For now a stand-in view that only knows its kind:
// 0 the opening story, 1 the closing story.

#include "engine/Ui/cView.h"
#include "engine/util/cSingleton.h"

class cComics : public Engine::cSingleton<cComics>, public Engine::cView {
public:
    using Engine::cSingleton<cComics>::getInstance;

    explicit cComics(Engine::Int _kind);
    ~cComics() noexcept override;

    Engine::Int getKind() const { return kind; }

private:
    Engine::Int kind;
};
