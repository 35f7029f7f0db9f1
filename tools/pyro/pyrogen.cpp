// Makes a particle library file from its description (see PyroDescription.h):
//
//     pyrogen sparkle.txt sparkle.pyro

#include "engine/util/cString.h"
#include "tools/pyro/PyroDescription.h"
#include "tools/pyro/PyroWriter.h"

#include <cstdio>
#include <fstream>
#include <iterator>

// Nothing is written until reading, parsing and saving have all succeeded, so a description
// rejected with an exception leaves an existing output file untouched. Exit status is 2 for wrong
// usage and 1 for a reported failure.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pyrogen <description> <output.pyro>\n");
        return 2;
    }
    const std::string input = argv[1];
    try {
        std::ifstream in(input, std::ios::binary);
        if (!in)
            throw Engine::cString("cannot read " + input);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The parser gets the description's folder as well as its text: "art/sparkle.txt" gives
        // "art".
        const std::size_t slash = input.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "" : input.substr(0, slash);
        const std::string bytes = PyroTools::PyroWriter::save(PyroTools::PyroDescription::parse(text, folder));
        // Binary mode keeps 0x0A bytes from being expanded to line endings on Windows.
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // A failed open or write leaves the stream in a failed state, so this one test after
        // flushing covers both.
        if (!out.flush())
            throw Engine::cString(std::string("cannot write ") + argv[2]);
    } catch (const Engine::cString& e) {
        std::fprintf(stderr, "pyrogen: %s: %s\n", input.c_str(), e.c_str());
        return 1;
    }
    return 0;
}
