// The medal panels name each medal after the piece its picture shows: the
// picture's piece shape, as the art manifest draws it, decides the name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& _path)
{
    std::ifstream in(_path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each piece colour has a shape of its own; the name says the element.
const std::map<std::string, std::string> kNameOfShape = {
    {"square", "Amethyst medal"}, {"circle", "Pearl medal"}, {"leaf", "Leaf medal"},
    {"drop", "Water medal"},      {"triangle", "Fire medal"}, {"diamond", "Lightning medal"},
};

TEST(MedalNamesDataTest, EveryMedalIsNamedAfterThePieceItShows)
{
    const fs::path data(SHIPPED_DATA_DIR);
    const std::string manifest = slurp(data.parent_path() / "tools/art/manifest.json");
    ASSERT_FALSE(manifest.empty());
    for (const char* panel : {"shop/unlockupgradepanel.xml", "shop/unlockelementpanel.xml"}) {
        const std::string doc = slurp(data / panel);
        const std::regex medal("<Medal(\\d)\\s+Picture=\"([^\"]+)\"[^>]*?CaptionText=\"([^\"]*)\"");
        int seen = 0;
        for (auto m = std::sregex_iterator(doc.begin(), doc.end(), medal); m != std::sregex_iterator(); ++m) {
            const std::string picture = (*m)[2];
            std::smatch shape;
            const std::regex entry("\"out\": \"" + picture + "\"[^\\n]*?\"shape\": \"shape:(\\w+)\"");
            ASSERT_TRUE(std::regex_search(manifest, shape, entry)) << panel << ": no shape drawn for " << picture;
            ASSERT_EQ(kNameOfShape.count(shape[1]), 1u) << shape[1];
            EXPECT_EQ((*m)[3], kNameOfShape.at(shape[1])) << panel << ": Medal" << (*m)[1] << " shows " << picture;
            ++seen;
        }
        EXPECT_EQ(seen, 6) << panel << ": one medal per colour";
    }
}

} // namespace
