#pragma once
// The key a piece carries: when its piece is destroyed a key flies to the
// nearest cage that no other key is opening yet and opens it; without the
// flying key (effects off) that cage opens at once.

#include "Game/Board/Items/Prizes/cPrize.h"

class cKeyPrize : public cPrize {
public:
    explicit cKeyPrize(Engine::cView* _parent);
    cKeyPrize(const cKeyPrize& _prize);
    ~cKeyPrize() noexcept(false) override;

    cKeyPrize* clone() override;
    void destroy() override;
};
