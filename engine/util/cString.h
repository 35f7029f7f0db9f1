#pragma once
// The engine's string exception: a string type with nothing added, so a clause
// for the plain string type also catches it (catch clauses must name it first).

#include "engine/util/Types.h"

namespace Engine {

template <class S>
class cStringT : public S {
public:
    cStringT() = default;
    cStringT(const S& text) : S(text) {}
    cStringT(const typename S::value_type* text) : S(text) {}
};

// The narrow form carries the error call stack and is what every catch clause throws.
using cString = cStringT<String>;
// The wide form is thrown only when a log file cannot be opened.
using cWString = cStringT<WString>;

} // namespace Engine
