/*
 * Opens the file that serves the path, reads it into a buffer sized beforehand and trims that to
 * the count read.
 */
#include "engine/files/ReadWholeFile.h"

#include "engine/files/cFileManager.h"

#include <memory>

namespace Engine {

std::vector<Byte> readWholeFile(const String& _path)
{
    std::unique_ptr<iFile> file(cFileManager::getInstance()->open(_path));
    std::vector<Byte> bytes(file->getSize());
    bytes.resize(file->read(bytes.data(), ULong(bytes.size())));
    file->close();
    return bytes;
}

} // namespace Engine
