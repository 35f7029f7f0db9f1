#pragma once
// Single-instance base: a second construction throws "Object already exist.",
// the destructor clears the instance pointer.

#include <set>
#include <typeinfo>

namespace Engine {

// The type names of the single instances alive now, so that a check can tell
// which one a finished test or level left behind.
inline std::multiset<const char*>& liveSingletons()
{
    static std::multiset<const char*> names;
    return names;
}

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
        liveSingletons().insert(typeid(T).name());
    }
    virtual ~cSingleton()
    {
        instance = nullptr;
        auto& names = liveSingletons();
        auto it = names.find(typeid(T).name());
        if (it != names.end())
            names.erase(it);
    }

private:
    static inline cSingleton* instance = nullptr;
};

} // namespace Engine
