/*
 * Holds up to two instance locks, one named at construction and one in a folder given later, and
 * answers through them whether another copy runs. A starting copy calls the hand-over methods; the
 * running copy polls both locks for raise requests. Either lock may be null, which counts as no
 * other copy and no request.
 */
#include "engine/runtime/cSingleInstance.h"

#include "engine/platform/system/Utf8.h"
#include "engine/platform/system/cInstanceLock.h"

namespace Engine {

WString cSingleInstance::makeName(const WString& _executablePath)
{
    const std::size_t slash = _executablePath.rfind(L'/');
    // "/opt/Game" gives "quindel_game"; a path with no slash, or ending in one, gives an empty
    // name.
    if (slash == WString::npos || slash + 1 == _executablePath.size())
        return WString();
    WString name = L"Quindel_" + _executablePath.substr(slash + 1);
    for (wchar_t& c : name)
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    return name;
}

cSingleInstance::cSingleInstance(const WString& _name) : name(_name)
{
    if (!_name.empty())
        lock = std::make_unique<Platform::cInstanceLock>(Platform::encodeUtf8(_name));
}

cSingleInstance::~cSingleInstance() = default;

Bool cSingleInstance::askedToHandOver(Platform::cInstanceLock* _lock)
{
    if (!_lock || _lock->getState() != Platform::cInstanceLock::eState::OTHER_RUNNING)
        return false;
    // A lock whose holder never answered and then let go is this copy's now.
    _lock->requestRaise();
    return _lock->getState() == Platform::cInstanceLock::eState::OTHER_RUNNING;
}

Bool cSingleInstance::handOver()
{
    return askedToHandOver(lock.get());
}

Bool cSingleInstance::handOverInFolder(const WString& _folder)
{
    if (name.empty() || _folder.empty())
        return false;
    // A leading dot keeps the file out of the file manager's index.
    folderLock = std::make_unique<Platform::cInstanceLock>(Platform::encodeUtf8(L"." + name),
                                                           Platform::encodeUtf8(_folder));
    return askedToHandOver(folderLock.get());
}

Bool cSingleInstance::takeRaiseRequest()
{
    // Both locks are asked before the results are joined: a short-circuiting || would leave the
    // folder lock's request pending until a later call.
    const Bool runtime = lock && lock->takeRaiseRequest();
    const Bool folder = folderLock && folderLock->takeRaiseRequest();
    return runtime || folder;
}

void cSingleInstance::setRaiseWake(const std::function<void()>& _wake)
{
    // Reaches only the locks that exist now; a folder lock made afterwards gets no wake from this
    // call.
    if (lock)
        lock->setRaiseWake(_wake);
    if (folderLock)
        folderLock->setRaiseWake(_wake);
}

} // namespace Engine
