/*
 * Compares the position with the size to tell when an archive ends.
 */
#include "engine/net/iArch.h"

namespace Engine {

Bool iArch::atEnd() const
{
    const Int position = getPosition();
    return position != -1 && position >= getSize();
}

} // namespace Engine
