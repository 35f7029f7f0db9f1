#pragma once
// A socket address as the sockets layer takes it.

namespace Engine {

class iNetAddr {
public:
    virtual ~iNetAddr() = default;
    // Sets the record's length back to its full size.
    virtual void resetLength() = 0;
};

} // namespace Engine
