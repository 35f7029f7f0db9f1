// The address button: releasing it notes the translated address in "syslog"
// before the owner's handler runs, and only urlCalls the handler without one.

#include "unit/Ui/DialogFixture.h"

#include "Common/cUrlButton.h"
#include "engine/config/cStringManager.h"

using namespace Engine;
using namespace DialogTest;

namespace {

// Drives a button from loading to release and checks two records: that the owner's handler ran,
// and what the log held at that moment. The handler captures nothing, so it reports through these
// two globals, which SetUp clears for every test. button() builds and loads the control, and
// release() plays one press and release at its position.
std::vector<std::string> urlCalls;
// The log as the handler found it. An entry present here must have been written before the handler
// ran, which reading the log after the release could not prove.
std::string syslogAtCall;

class UrlButtons : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        urlCalls.clear();
        syslogAtCall.clear();
        // The table is in place before the string manager is built. XML turns &amp; into a plain
        // &, hence the & in the expected address.
        putData("sys/strings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>\n"
                                   "<s><text>SiteKey</text><translation>https://example.org/more?a=1&amp;b=$(id)</translation></s>\n"
                                   "</Strings>\n");
        begin();
        strings = std::make_unique<cStringManager>();
    }
    void TearDown() override
    {
        strings.reset();
        DialogFixture::TearDown();
    }

    // A 100 × 40 button at (200, 200) whose owner sets its handler after loading.
    cUrlButton* button(ATTRIBUTE_MAP _attributes)
    {
        _attributes.emplace(L"position", L"200,200");
        _attributes.emplace(L"size", L"100,40");
        _attributes.emplace(L"Visible", L"1");
        _attributes.emplace(L"Enable", L"1");
        UiTest::FakeXML xml(std::move(_attributes));
        auto* made = new cUrlButton(root.get());
        made->loadXML(&xml);
        made->setUnclickHandler([](cView* _view) {
            urlCalls.push_back(_view ? "owner" : "null");
            syslogAtCall = TestSupport::readFile("syslog.log");
        });
        return made;
    }

    void release(cUrlButton*)
    {
        // Neither call below receives the button, so the pointer must already be over it.
        pointAt(Vector2(200, 200));
        frame();
        cButtonPrototype::click(nullptr);
        cButtonPrototype::unclick(nullptr);
    }

    std::unique_ptr<cStringManager> strings;
};

} // namespace

TEST_F(UrlButtons, TranslatedAddressIsLoggedBeforeTheOwnersHandlerRuns)
{
    cUrlButton* b = button({{L"url", L"SiteKey"}});
    EXPECT_EQ(b->getUrl(), L"https://example.org/more?a=1&b=$(id)");
    EXPECT_NE(b->getUnclickHandler(), nullptr);
    release(b);
    ASSERT_EQ(urlCalls, (std::vector<std::string>{"owner"}));
    const auto entries = TestSupport::entryTexts(syslogAtCall);
    ASSERT_FALSE(entries.empty());
    // Trailing line breaks are cut before comparing; an entry made of nothing else would give npos
    // + 1 = 0, an empty string.
    EXPECT_EQ(entries.back().substr(0, entries.back().find_last_not_of("\r\n") + 1),
              "Open url: https://example.org/more?a=1&b=$(id)");
}

TEST_F(UrlButtons, WithoutAnAddressOnlyTheHandlerRuns)
{
    // Null stands for leaving the attribute out altogether.
    for (const wchar_t* url : {static_cast<const wchar_t*>(L""), static_cast<const wchar_t*>(nullptr)}) {
        urlCalls.clear();
        ATTRIBUTE_MAP attributes;
        if (url)
            attributes.emplace(L"url", url);
        cUrlButton* b = button(attributes);
        release(b);
        EXPECT_EQ(urlCalls, (std::vector<std::string>{"owner"}));
        EXPECT_EQ(syslog().find("Open url"), std::string::npos);
        // urlCalls is not cleared here, so the count must stay at the 1 from the first release.
        b->setUnclickHandler(nullptr);
        release(b);
        EXPECT_EQ(urlCalls.size(), 1u) << "no owner's handler, nothing called";
        delete b;
    }
}
