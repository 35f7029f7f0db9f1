#pragma once
// Puts an environment variable back as it was before the test, set or not.

#include <cstdlib>
#include <string>

namespace TestSupport {

class SavedVariable {
public:
    explicit SavedVariable(const char* _name) : name(_name)
    {
        if (const char* value = std::getenv(_name)) {
            had = true;
            saved = value;
        }
    }
    ~SavedVariable()
    {
        if (had)
            setenv(name.c_str(), saved.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    std::string name;
    bool had = false;
    std::string saved;
};

} // namespace TestSupport
