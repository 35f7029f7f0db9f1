#pragma once
// The environment variables the start sets for the libraries it loads (the
// software rasterizer's thread count, the audio libraries' quiet and mixing pace), all set
// before any thread starts: libraries loading on other threads read the
// environment as they go, and setting a variable can move the array they walk.
// What starts a thread during the start takes one, so that it cannot be made
// before the environment is final.

#include "engine/platform/gl/RasterizerThreads.h"

namespace Engine {
namespace Platform {

class StartEnvironment {
public:
    explicit StartEnvironment(bool _sound);
    StartEnvironment(const StartEnvironment&) = delete;
    StartEnvironment& operator=(const StartEnvironment&) = delete;

private:
    RasterizerThreads rasterizerThreads;
};

} // namespace Platform
} // namespace Engine
