#pragma once
// Environment variables set or removed for a test and put back as they were,
// set or not, when it ends.

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace TestSupport {

class ScopedEnvironment {
public:
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // A null value removes the variable.
    void set(const std::string& name, const char* value)
    {
        if (!saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

    // The variable's value now, or "(not set)".
    static std::string valueOf(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? value : "(not set)";
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

} // namespace TestSupport
