#pragma once
// The common base of every resource kind: reference and lock counts, the path,
// and the hand-over to the resource manager when the last reference goes.

#include "engine/resources/iResource.h"

namespace Engine {

class cResource : public iResource {
public:
    explicit cResource(const String& path);
    ~cResource() override;

    void preUpdate() override {}
    void update() override {}
    iResource* addRef() override;
    // At zero the manager decides when the resource goes; without a manager it
    // goes at once. Below zero nothing happens but the count.
    Bool release() override;
    iResource* lock() override;
    Bool unlock() override;
    Bool isLocked() const override;
    Bool isReferenced() const override;
    const String& getName() const override;
    void destroy() override;

    cResource(const cResource&) = delete;
    cResource& operator=(const cResource&) = delete;

private:
    Int referenceCount = 1;
    String path;
    Int lockCount = 0;
};

} // namespace Engine
