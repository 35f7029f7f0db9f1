#pragma once
// A named diagnostics log: each call writes one entry on its own line.

namespace Engine {

class iLog {
public:
    virtual void printf(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
    virtual void printf(const wchar_t* format, ...) = 0;
    virtual ~iLog() = default;
};

} // namespace Engine
