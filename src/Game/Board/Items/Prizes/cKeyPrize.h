#pragma once
// The key a piece carries: when its piece is destroyed it opens the nearest
// cage that no other key is opening yet.

#include "Game/Board/Items/Prizes/cPrize.h"

class cKeyPrize : public cPrize {
public:
    explicit cKeyPrize(Engine::cView* _parent);
    cKeyPrize(const cKeyPrize& _prize);
    ~cKeyPrize() noexcept(false) override;

    cKeyPrize* clone() override;
    void destroy() override;
};
