#pragma once
// While it lives, every change below the folder fails as on a full disk or a
// read-only one (the platform layer's fault for tests); reading goes on. What
// the folder holds, to show that nothing in it changed.

#include "engine/platform/system/FolderFault.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace TestSupport {

// Every file below the folder, by its path relative to the folder, with its bytes.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& _folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(_folder).string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
    return files;
}

class FailingFolder {
public:
    FailingFolder(const std::filesystem::path& _folder, Engine::Platform::eFolderFault _fault)
    {
        Engine::Platform::setFolderFault(_folder.string(), _fault);
    }
    ~FailingFolder() { Engine::Platform::setFolderFault(Engine::String(), Engine::Platform::eFolderFault::NONE); }
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;
};

} // namespace TestSupport
