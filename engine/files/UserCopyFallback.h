#pragma once
// Reading a file that the user folder may hold a damaged copy of: the copy is
// set aside (cFileManager::setDamagedUserCopyAside) and the shipped copy read,
// as documents are, rather than the failure ending the game.

#include "engine/files/cFileManager.h"
#include "engine/util/cString.h"

#include <exception>

namespace Engine {

// Runs `_read`; when it fails while the user folder serves `_path`, the user
// copy is set aside and `_read` runs again on what serves the path then. The
// failure passes on when there is no user copy or no shipped one.
template <class READ>
auto readUserCopyOrShipped(const String& _path, READ&& _read) -> decltype(_read())
{
    cFileManager* files = cFileManager::getInstance();
    if (!files || !files->isCommonExist(_path))
        return _read();
    String failure;
    std::exception_ptr caught;
    try {
        return _read();
    } catch (const cString& text) {
        failure = text;
        caught = std::current_exception();
    } catch (const String& text) {
        failure = text;
        caught = std::current_exception();
    } catch (const char* text) {
        failure = text ? text : "";
        caught = std::current_exception();
    }
    // A reader that sets its own copy aside (a document) leaves nothing to do,
    // and without a shipped copy the failure stands.
    if (files->isCommonExist(_path)) {
        // The last line holds the reason.
        files->setDamagedUserCopyAside(_path, failure.substr(failure.rfind('\n') + 1));
        if (files->isExist(_path))
            return _read();
    }
    std::rethrow_exception(caught);
}

} // namespace Engine
