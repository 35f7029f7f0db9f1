/*
 * Checks which documents let the social network list be constructed. Each case writes or omits the
 * document, starts the managers and builds the list inside failureOf, which hands the failure back
 * as text. Only loading counts: a foreign root passes, while a missing, empty or unclosed document
 * fails.
 */
#include "engine/runtime/cSocialNetworkList.h"

#include "unit/config/ConfigFixture.h"

#include <gtest/gtest.h>

using namespace Engine;
using TestSupport::failureOf;

namespace {

class SocialNetworkListTest : public ConfigTest::ConfigFixture {};

} // namespace

TEST_F(SocialNetworkListTest, TheDocumentMustLoadForTheListToExist)
{
    struct Case {
        const char* what;
        const char* document; // null: no file
        const char* failure;  // null: the list is made
    };
    const Case cases[] = {
        {"a document in lower case", "<socialnetworks/>", nullptr},
        {"any root", "<?xml version=\"1.0\"?><other a=\"1\"/>", nullptr},
        {"no document", nullptr, "File \"socialnetwork.xml\" not found."},
        {"an empty file", "", "cSocialNetworkList::cSocialNetworkList()\n"},
        {"a broken document", "<socialnetworks>", "cSocialNetworkList::cSocialNetworkList()\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before would otherwise still be there for the case that has no
        // document.
        std::filesystem::remove(data / "socialnetwork.xml");
        if (c.document)
            putData("socialnetwork.xml", c.document);
        startManagers();
        const std::string failure = failureOf([] { cSocialNetworkList list; });
        if (c.failure) {
            EXPECT_EQ(failure.find("cSocialNetworkList::cSocialNetworkList()\n"), 0u) << failure;
            EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        } else {
            EXPECT_EQ(failure, "<no failure>");
        }
        EXPECT_FALSE(cSocialNetworkList::exists()) << "the list is gone with its scope or its failure";
        // The managers go after each case, so startManagers builds new ones over the changed data.
        resources.reset();
        files.reset();
    }
}
