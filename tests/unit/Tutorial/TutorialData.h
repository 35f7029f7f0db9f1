#pragma once
// Tutorial documents of a test's own: every tip named, with the attributes the
// test gives some of them, and empty tip view layouts.

#include "Tutorial/cTutorials.h"

#include <map>
#include <string>

namespace TutorialTest {

// `_extra` maps a tip to the attributes written into its element.
inline std::string tutorialXml(const std::map<eTip, std::string>& _extra = {}, const std::string& _root = "",
                               const std::string& _skip = "")
{
    std::string xml = "<Tutorial " + _root + "><Tips>";
    for (unsigned id = 0; id < TIP_COUNT; ++id) {
        const std::string name = cTutorials::tipNames[id];
        if (name == _skip)
            continue;
        const auto found = _extra.find(eTip(id));
        xml += "<" + name + " " + (found == _extra.end() ? "" : found->second) + "/>";
    }
    return xml + "</Tips></Tutorial>";
}

// Puts the three documents into the test's data folder through `_put(path, text)`.
template <class PUT>
void putTutorialData(PUT _put, const std::string& _tutorial = tutorialXml())
{
    _put("tutorial/tutorial.xml", _tutorial);
    _put("tutorial/selectarrowtip.xml", "<SelectArrowTip/>");
    _put("tutorial/selecttipshop.xml", "<SelectTipShop/>");
}

} // namespace TutorialTest
