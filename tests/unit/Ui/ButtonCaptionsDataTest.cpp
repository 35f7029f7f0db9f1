// Every button of every shipped layout says what it does: a text button has
// its caption ("Text", or the "Texts" of a composite button), a frame button,
// which shows its frames and nothing else, takes a picture with the caption
// drawn in (ui/captions/), and the few buttons that are pictures by nature are
// listed below with the reason. The hover wave of a caption stays small enough
// to keep the word readable. And every button a player presses clicks, and
// ticks under the pointer, with a sound the data holds.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Just enough of XML for the layouts: elements, attributes, comments.
struct Element {
    std::string tag;
    // Values are kept as written, with entities left undecoded; a repeated name keeps its last
    // value.
    std::map<std::string, std::string> attributes;
    // Each element is held by pointer, so its address stays the same while this vector grows. The
    // parser's stack and the findings rely on that.
    std::vector<std::unique_ptr<Element>> children;

    // Looks at direct children only and returns the first with the tag, or null.
    const Element* child(const std::string& _tag) const
    {
        for (const auto& c : children)
            if (c->tag == _tag)
                return c.get();
        return nullptr;
    }
    // A missing attribute and an empty one both give an empty string; has() tells them apart.
    std::string attribute(const std::string& _name) const
    {
        auto it = attributes.find(_name);
        return it == attributes.end() ? std::string() : it->second;
    }
    bool has(const std::string& _name) const { return attributes.count(_name) != 0; }
};

// Walks from one '<' to the next and keeps a stack of the elements whose end tag is still to come;
// a new element goes under the top of the stack. The returned root has no tag and holds the
// document's outermost element as its child. Text between tags is passed over, and end tags are
// not compared with the names they close.
std::unique_ptr<Element> parse(const std::string& _text)
{
    auto root = std::make_unique<Element>();
    std::vector<Element*> open{root.get()};
    size_t i = 0;
    while ((i = _text.find('<', i)) != std::string::npos) {
        // Tested before the "<!" case, which would match too and stop at the first '>' inside the
        // comment. Buttons that are commented out are therefore not collected.
        if (_text.compare(i, 4, "<!--") == 0) {
            i = _text.find("-->", i);
            if (i == std::string::npos)
                break;
            continue;
        }
        if (_text.compare(i, 2, "<?") == 0 || _text.compare(i, 2, "<!") == 0) {
            // Without a closing '>' this gives npos, and the next search from there ends the loop.
            i = _text.find('>', i);
            continue;
        }
        if (_text.compare(i, 2, "</") == 0) {
            // The root stays on the stack, so a surplus end tag still leaves a parent for what
            // follows.
            if (open.size() > 1)
                open.pop_back();
            i = _text.find('>', i);
            continue;
        }
        size_t j = i + 1;
        while (j < _text.size() && !std::isspace(static_cast<unsigned char>(_text[j])) && _text[j] != '>' &&
               _text[j] != '/')
            ++j;
        auto element = std::make_unique<Element>();
        element->tag = _text.substr(i + 1, j - i - 1);
        bool closed = false;
        while (j < _text.size()) {
            while (j < _text.size() && std::isspace(static_cast<unsigned char>(_text[j])))
                ++j;
            // Only a slash between attributes gets here. One inside a value, as in a picture's
            // path, is jumped over with the value, and so is a '>'.
            if (_text[j] == '/') {
                closed = true;
                ++j;
                continue;
            }
            if (_text[j] == '>')
                break;
            const size_t eq = _text.find('=', j);
            const size_t q1 = _text.find('"', eq);
            // If no opening quote was found, q1 + 1 wraps to 0 and this search may still find a
            // quote, so the check below has to look at all three positions.
            const size_t q2 = _text.find('"', q1 + 1);
            if (eq == std::string::npos || q1 == std::string::npos || q2 == std::string::npos)
                break;
            std::string name = _text.substr(j, eq - j);
            // Allows blanks before the equals sign: the name in 'size ="1"' is cut as "size " and
            // trimmed to "size".
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                name.pop_back();
            element->attributes[name] = _text.substr(q1 + 1, q2 - q1 - 1);
            j = q2 + 1;
        }
        // The plain pointer is taken before the move, which leaves `element` empty.
        Element* made = element.get();
        open.back()->children.push_back(std::move(element));
        // A self-closing element takes no children: in <A><B/><C/></A> both B and C end up under
        // A.
        if (!closed)
            open.push_back(made);
        i = j;
    }
    return root;
}

// The length is compared first, since the subtraction would wrap round for a string shorter than
// the ending.
bool endsWith(const std::string& _s, const std::string& _end)
{
    return _s.size() >= _end.size() && _s.compare(_s.size() - _end.size(), _end.size(), _end) == 0;
}

// The attribute finds buttons whose tag does not end in a button's name, such as ButtonPhoto or
// Slider. The endings are case-sensitive.
bool isButton(const Element& _e)
{
    return _e.has("frame_normal") || endsWith(_e.tag, "Button") || endsWith(_e.tag, "Btn");
}

// Nodes loaded into frame buttons (cAnimButton and its kin without a caption):
// a "Text" under them is never drawn.
const std::set<std::string> kFrameButtons = {
    "shop/heartsbutton.xml:HeartsButton",
    "shop/shop.xml:Shop/ButtonPhoto",
    "shop/shop.xml:Shop/MenuButton",
    "shop/shop.xml:Shop/HousePanel/NoButton",
    "shop/scroll.xml:Scroll/BackButton",
    "mainmenu/achivements.xml:Achivements/BackButton",
    "mainmenu/credits.xml:Credits/BackButton",
};

// Buttons that are pictures by nature, and why no caption is wanted. A path
// ending in '*' stands for every node below it.
const std::map<std::string, std::string> kPictureOnly = {
    {"game/game.xml:Game/BuyStepsButton", "the heart beside the moves: its picture is the sign"},
    {"game/options.xml:Options/SoundVolume/Slider", "a slider's knob"},
    {"game/options.xml:Options/MusicVolume/Slider", "a slider's knob"},
    {"game/options.xml:Options/FullscreenCheck", "a check box, its label stands beside it"},
    {"mainmenu/options.xml:Options/SoundVolume/Slider", "a slider's knob"},
    {"mainmenu/options.xml:Options/MusicVolume/Slider", "a slider's knob"},
    {"mainmenu/options.xml:Options/FullscreenCheck", "a check box, its label stands beside it"},
    {"mainmenu/achivements.xml:Achivements/List/VerticalScroll/Slider", "a scroll bar's knob"},
    {"ui/selectuser.xml:SelectUser/List/VerticalScroll/Slider", "a scroll bar's knob"},
    {"mainmenu/moregames.xml:MoreGames/RollMap/MapButton", "a dot of the page map"},
    {"mainmenu/mainmenu.xml:MainMenu/ButtonProto", "an invisible prototype, copied with its own caption"},
    {"shop/scroll.xml:Scroll/BuyButtonNormal", "a look of the buy button, not a button"},
    {"shop/scroll.xml:Scroll/Upgrades/*", "the upgrade medals, each a picture of its upgrade"},
    {"shop/shop.xml:Shop/Element1Button", "an element's medal"},
    {"shop/shop.xml:Shop/Element2Button", "an element's medal"},
    {"shop/shop.xml:Shop/Element3Button", "an element's medal"},
    {"shop/shop.xml:Shop/Element4Button", "an element's medal"},
    {"shop/shop.xml:Shop/Element5Button", "an element's medal"},
    {"shop/shop.xml:Shop/Element6Button", "an element's medal"},
    {"shop/shop.xml:Shop/CalendarPlaceButton", "a building place on the map"},
    {"shop/unlockelementpanel.xml:UnlockElementPanel/YesButton", "1 x 1 and unused: the panel has one answer"},
    {"shop/unlockupgradepanel.xml:UnlockUpgradePanel/NoButton", "1 x 1 and unused: the panel has one answer"},
    {"ui/profilecorrupted.xml:ProfileCorrupted/NoButton", "no picture: the box has one answer"},
    {"ui/windowcorrupted.xml:WindowCorrupted/NoButton", "no picture: the box has one answer"},
};

bool pictureOnly(const std::string& _key)
{
    for (const auto& [path, reason] : kPictureOnly) {
        if (path == _key)
            return true;
        if (endsWith(path, "*") && _key.compare(0, path.size() - 1, path, 0, path.size() - 1) == 0)
            return true;
    }
    return false;
}

struct Finding {
    // The layout's path in the data folder, a colon, and the tags from the outermost element down,
    // as in "shop/shop.xml:Shop/MenuButton". Siblings with the same tag share one key, so a list
    // entry speaks for all of them.
    std::string key;
    // Not owned: valid only while the parsed document it belongs to is kept.
    const Element* element;
};

// Goes depth first and appends to `_out`. It starts with the children of the element it is given,
// so the parser's unnamed root adds nothing to the path.
void collect(const Element& _e, const std::string& _doc, const std::string& _path, std::vector<Finding>& _out)
{
    for (const auto& c : _e.children) {
        const std::string path = _path.empty() ? c->tag : _path + "/" + c->tag;
        if (isButton(*c))
            _out.push_back({_doc + ":" + path, c.get()});
        // Descends into buttons as well, so a button nested in another is found too.
        collect(*c, _doc, path, _out);
    }
}

// The buttons of every shipped layout; they point into `documents`.
std::vector<Finding> shippedButtons(std::vector<std::unique_ptr<Element>>& documents)
{
    const fs::path data(SHIPPED_DATA_DIR);
    std::vector<Finding> found;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        documents.push_back(parse(text.str()));
        // Relative and with forward slashes on every platform, so that the keys match the entries
        // of the lists. The order of the directory walk is unspecified, and the tests look buttons
        // up by key.
        collect(*documents.back(), fs::relative(entry.path(), data).generic_string(), "", found);
    }
    return found;
}

// A caption that some text button draws: its "Text", or a composite's "Texts".
const Element* drawnCaption(const Element& _button)
{
    // The element's presence is enough here; what it says is not looked at.
    if (const Element* text = _button.child("Text"))
        return text;
    if (const Element* texts = _button.child("Texts"))
        return texts->children.empty() ? nullptr : texts->children.front().get();
    return nullptr;
}

// Sorts each button into one of three cases, tried in this order: a listed frame button needs a
// captioned picture, a listed picture button needs nothing, and any other button needs a caption
// element.
TEST(ButtonCaptionsDataTest, EveryShippedButtonShowsWhatItDoes)
{
    // Declared before the findings, which point into it, so it outlives them.
    std::vector<std::unique_ptr<Element>> documents;
    const std::vector<Finding> buttons = shippedButtons(documents);
    // A wrong folder or a failed walk would otherwise give a loop that checks hardly anything and
    // passes.
    ASSERT_GT(buttons.size(), 50u) << "the walk found too few buttons in " << SHIPPED_DATA_DIR;
    std::set<std::string> seenFrames;
    for (const Finding& b : buttons) {
        const Element& e = *b.element;
        if (kFrameButtons.count(b.key)) {
            seenFrames.insert(b.key);
            const std::string picture = e.attribute("Picture");
            // rfind from position 0 can match only at the very start, so 0 means the path begins
            // with the folder and npos that it does not.
            EXPECT_EQ(picture.rfind("ui/captions/", 0), 0u)
                << b.key << ": a frame button draws no text, so its picture needs the caption (now " << picture
                << ")";
            EXPECT_TRUE(fs::is_regular_file(fs::path(SHIPPED_DATA_DIR) / picture)) << b.key << ": " << picture;
            EXPECT_EQ(e.child("Text"), nullptr) << b.key << ": a frame button never shows its \"Text\"";
            continue;
        }
        if (pictureOnly(b.key))
            continue;
        EXPECT_NE(drawnCaption(e), nullptr) << b.key << " is a blank button: no caption and no captioned picture";
    }
    // A renamed or removed node would leave its entry matching nothing, and the checks above would
    // silently stop covering it.
    for (const std::string& key : kFrameButtons)
        EXPECT_TRUE(seenFrames.count(key)) << key << " is listed as a frame button but is not in the data";
}

TEST(ButtonCaptionsDataTest, HoverWaveKeepsCaptionsReadable)
{
    // The letters move this far above and below the line, alternately: with
    // more, neighbours stand apart by more than a quarter of the body font.
    const double readable = 1.5;
    std::vector<std::unique_ptr<Element>> documents;
    for (const Finding& b : shippedButtons(documents)) {
        // Only a direct "Text" is measured; a button without one is passed over.
        const Element* text = b.element->child("Text");
        if (!text)
            continue;
        // Without an Offset the wave takes its default of a hundred pixels.
        ASSERT_TRUE(text->has("Offset")) << b.key << ": the caption's wave has no Offset";
        // The size counts, not the sign: "-1.5" passes and "2" fails.
        EXPECT_LE(std::fabs(std::atof(text->attribute("Offset").c_str())), readable) << b.key;
    }
}

// Buttons that make no sound of their own, and why.
const std::map<std::string, std::string> kSilent = {
    {"game/options.xml:Options/SoundVolume/Slider", "a slider's knob is dragged, not pressed"},
    {"game/options.xml:Options/MusicVolume/Slider", "a slider's knob is dragged, not pressed"},
    {"mainmenu/options.xml:Options/SoundVolume/Slider", "a slider's knob is dragged, not pressed"},
    {"mainmenu/options.xml:Options/MusicVolume/Slider", "a slider's knob is dragged, not pressed"},
    {"mainmenu/achivements.xml:Achivements/List/VerticalScroll/Slider", "a scroll bar's knob"},
    {"ui/selectuser.xml:SelectUser/List/VerticalScroll/Slider", "a scroll bar's knob"},
    {"shop/scroll.xml:Scroll/BuyButton", "the purchase sounds its outcome (bought or refused)"},
    {"shop/scroll.xml:Scroll/BuyButtonNormal", "a look of the buy button, not a button"},
};

// A listed silent button must have no "Sounds" node at all; every other button needs one that
// names an existing file for both the click and the hover.
TEST(ButtonCaptionsDataTest, EveryShippedButtonClicksAndTicksUnderThePointer)
{
    std::vector<std::unique_ptr<Element>> documents;
    const std::vector<Finding> buttons = shippedButtons(documents);
    std::set<std::string> seenSilent;
    for (const Finding& b : buttons) {
        const Element* sounds = b.element->child("Sounds");
        if (kSilent.count(b.key)) {
            seenSilent.insert(b.key);
            EXPECT_EQ(sounds, nullptr) << b.key << " is listed as silent: " << kSilent.at(b.key);
            continue;
        }
        // Stops the test at the first button without the node, because the loop below reads
        // through the pointer.
        ASSERT_NE(sounds, nullptr) << b.key << " makes no sound when pressed";
        for (const char* which : {"Click", "Hover"}) {
            const std::string path = sounds->attribute(which);
            EXPECT_FALSE(path.empty()) << b.key << " has no " << which << " sound";
            // An empty path passes here, since the line above has already reported it; joined to
            // the data folder it would fail a second time.
            EXPECT_TRUE(path.empty() || fs::is_regular_file(fs::path(SHIPPED_DATA_DIR) / path))
                << b.key << ": " << which << " sound " << path << " is not in the data";
        }
    }
    // Keeps the list in step with the layouts: an entry whose button is gone or renamed fails
    // here.
    for (const auto& [key, reason] : kSilent)
        EXPECT_TRUE(seenSilent.count(key)) << key << " is listed as silent but is not in the data";
}

} // namespace
