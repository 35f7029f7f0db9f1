#pragma once
// The compiled test shaders beside the tests (made by tools/vshasm.py from the
// ".vs" sources next to them).

#include "engine/util/Types.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TestSupport {

inline std::string shaderFixture(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(UNIT_TEST_DIR) / "graphics" / "shaders" / name;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<Engine::ULong> shaderTokens(const std::string& bytes)
{
    std::vector<Engine::ULong> tokens(bytes.size() / 4);
    for (size_t i = 0; i < tokens.size(); ++i)
        for (int b = 0; b < 4; ++b)
            tokens[i] |= Engine::ULong(Engine::Byte(bytes[i * 4 + size_t(b)])) << (8 * b);
    return tokens;
}

} // namespace TestSupport
