#pragma once
// Single-instance base: a second construction throws "Object already exist.",
// the destructor clears the instance pointer.

namespace Engine {

template <class T>
class cSingleton {
public:
    static T* getInstance() { return static_cast<T*>(instance); }
    static bool exists() { return instance != nullptr; }

    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

protected:
    cSingleton()
    {
        if (instance)
            throw "Object already exist.";
        // Kept as the base until asked for: the derived object is not built yet.
        instance = this;
    }
    virtual ~cSingleton() { instance = nullptr; }

private:
    static inline cSingleton* instance = nullptr;
};

} // namespace Engine
