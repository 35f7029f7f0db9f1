#pragma once
// The failure an action reports: the text it throws, or "<no failure>".

#include "engine/util/cString.h"

#include <functional>
#include <string>

namespace TestSupport {

inline std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Engine::cString& e) {
        return e;
    }
    return "<no failure>";
}

} // namespace TestSupport
