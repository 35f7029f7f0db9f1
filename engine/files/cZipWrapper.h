#pragma once
// How a pack is named to the files opened on its entries.

#include "engine/util/Types.h"

namespace Engine {

class cZipWrapper {
public:
    // The full path of the pack file.
    using ZIP_DIR = WString;
};

} // namespace Engine
