#pragma once
// The board's registry of live pieces in creation order, for the searches a
// piece makes over the whole board (the key nearest to a cage). Without one a
// piece walks the cells of its own table instead.

#include <vector>

class cItem;

class iItemRegistry {
public:
    virtual ~iItemRegistry() = default;
    virtual std::vector<cItem*> getLiveItems() = 0;

    static inline iItemRegistry* current = nullptr;
};
