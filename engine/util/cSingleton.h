#pragma once
// Single-instance base: a second construction throws "Object already exist.",
// the destructor clears the instance pointer.

namespace Engine {

template <class T>
class cSingleton {
public:
    static T* getInstance() { return instance; }
    static bool exists() { return instance != nullptr; }

    cSingleton(const cSingleton&) = delete;
    cSingleton& operator=(const cSingleton&) = delete;

protected:
    cSingleton()
    {
        if (instance)
            throw "Object already exist.";
        instance = static_cast<T*>(this);
    }
    virtual ~cSingleton() { instance = nullptr; }

private:
    static inline T* instance = nullptr;
};

} // namespace Engine
