#pragma once
// The table of translated texts of "sys/strings.xml". For translators it can
// collect the texts that have no translation and write them at shutdown into
// "strdubp.xml", laid out like the table file.

#include "engine/config/ValueText.h"
#include "engine/util/Types.h"
#include "engine/util/cSingleton.h"

#include <map>
#include <set>

namespace Engine {

class cStringManager : public cSingleton<cStringManager> {
public:
    // Reads game/DumpStrings and the table (a missing table file is no failure).
    cStringManager();
    // With the dump on, writes "strdubp.xml"; a failure to write it goes to
    // "syslog", since it cannot leave a destructor.
    ~cStringManager() override;

    // The translation, or the text itself. A text without translation is answered
    // from one shared buffer that the next such call overwrites: copy it at once.
    // With the dump on, such a text comes back after "!!!!!!!" and is recorded.
    virtual const WString& getString(const WString& _string) const;
    virtual Bool getDumpStrings() const;
    virtual void setDumpStrings(Bool _dump);

private:
    void writeDump() const;

    mutable std::map<WString, WString, sUtf16Less> table;
    mutable std::set<WString, sUtf16Less> missing;
    Bool dump = false;
};

} // namespace Engine
