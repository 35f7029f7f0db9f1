#pragma once
// The documents as a hostile user folder would change them: every
// number of every attribute that holds only numbers replaced by one value.

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace DamagedNumbers {

inline std::string shippedText(const std::string& _path)
{
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/" + _path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The switches (Visible, Enable) keep theirs: they are no count, size, time or
// speed. With `_only`, just the attributes of that name are damaged.
inline std::string damaged(const std::string& _xml, const std::string& _number, const std::string& _only = "")
{
    static const std::regex attribute(R"re(([A-Za-z_]+)="(-?[0-9.]+(,-?[0-9.]+)*)")re");
    static const std::regex number(R"(-?[0-9.]+)");
    std::string out;
    auto last = _xml.cbegin();
    for (std::sregex_iterator it(_xml.begin(), _xml.end(), attribute), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.append(last, m[0].first);
        const std::string name = m[1].str();
        if (name == "Visible" || name == "Enable" || (!_only.empty() && name != _only))
            out += m[0].str();
        else
            out += name + "=\"" + std::regex_replace(m[2].str(), number, _number) + "\"";
        last = m[0].second;
    }
    out.append(last, _xml.cend());
    return out;
}

// The values each damaged copy is made with: none, below nothing, no number,
// far too many, next to nothing.
inline const char* const kDamages[] = {"0", "-1", "-500", "nan", "4000000000", "0.0001"};

} // namespace DamagedNumbers
