/*
 * Puts a thread count in the environment for the object's lifetime, leaving a value already there,
 * even an empty one.
 */
#include "engine/platform/gl/RasterizerThreads.h"

#include <cstdlib>
#include <string>

namespace Engine {
namespace Platform {

RasterizerThreads::RasterizerThreads()
{
    if (std::getenv(kVariable))
        return;
    set = setenv(kVariable, std::to_string(kChosen).c_str(), 0) == 0;
}

RasterizerThreads::~RasterizerThreads()
{
    if (set)
        unsetenv(kVariable);
}

} // namespace Platform
} // namespace Engine
