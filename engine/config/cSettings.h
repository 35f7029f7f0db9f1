#pragma once
// The per-user settings of "sys/settings.xml": read like the constants, changed
// through typed setters and written back to the user folder by `save`.

#include "engine/config/cPropertyStore.h"
#include "engine/util/cSingleton.h"

namespace Engine {

class cSettings : public cPropertyStore, public cSingleton<cSettings> {
public:
    explicit cSettings(const String& _filename);
    // Saves first; a failure to save is written to "syslog", since it cannot
    // leave a destructor.
    ~cSettings() override;

    // A user-folder copy that exists but can't be read is kept untouched: the
    // data folder's defaults are read instead, the reason is written to
    // "syslog", and `save` writes nothing for the rest of the run.
    void load(const String& _filename);

    virtual void setPropertyT(const String& _section, const String& _name, const Bool& _val);
    virtual void setPropertyT(const String& _section, const String& _name, const Int& _val);
    virtual void setPropertyT(const String& _section, const String& _name, const UInt& _val);
    virtual void setPropertyT(const String& _section, const String& _name, const Float& _val);
    virtual void setPropertyT(const String& _section, const String& _name, const Vector3& _val);
    virtual void setPropertyT(const String& _section, const String& _name, const String& _val);
    virtual void setPropertyT(const String& _section, const String& _name, const WString& _val);
    virtual void setPropertyT(const String& _section, const String& _name, const DXColor& _val);

    // Writes the whole store as one line of UTF-16 into the user folder.
    virtual void save();

private:
    // The data folder's own copy, read directly: the user copy shadows it.
    void loadDefaults(const String& _filename);

    Bool keepUserCopy = false;
};

} // namespace Engine
