#pragma once
// What the cXML sources share: the parser's wide build, the limits on a
// document, the helpers over the parser's units and the state of a parse.

#include "engine/xml/cXML.h"

// The wide build of the parser hands over 16-bit units.
#define XML_UNICODE
#include <expat.h>

#include <cstddef>
#include <exception>
#include <vector>

namespace Engine {

inline const WString kCopy = L"copy";
inline const WString kRemove = L"remove";

// No data of the game nests anywhere near this deep; the limit keeps every
// walk over a document, and the binary reader's recursion, short.
constexpr UInt kMaxDepth = 256;
// What `copy` may add to one document, in estimated bytes of memory.
constexpr ULongLong kCopyBudget = 64ull << 20;
constexpr ULongLong kNodeCost = sizeof(cXML) + 64;
constexpr ULongLong kAttributeCost = 96;

inline std::size_t unitCount(const XML_Char* units)
{
    std::size_t count = 0;
    while (units && units[count])
        ++count;
    return count;
}

inline Bool unitsEqual(const XML_Char* units, const WString& text)
{
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if (units[i] != static_cast<XML_Char>(text[i]))
            return false;
    }
    return units[i] == 0;
}

inline Bool isOwnAttribute(const XML_Char* name)
{
    return unitsEqual(name, kCopy) || unitsEqual(name, kRemove);
}

struct cXML::sParseState {
    // The node whose text is gathered at `depth`: the document at 0, else the
    // open element there (null for one being skipped, or past the open ones).
    cXML* nodeAt(cXML* document, std::size_t depth) const
    {
        return depth == 0 ? document : depth <= openElements.size() ? openElements[depth - 1] : nullptr;
    }

    std::vector<cXML*> openElements;
    std::vector<sSiblingRun> siblingRuns;
    // The text of each open element by depth, gathered as units and stored
    // when the element ends: appending piece by piece (the parser hands line
    // ends over apart) made every text grow several times.
    std::vector<std::vector<UInt16>> pendingText;
    // A failure inside a handler waits here until the parser has returned,
    // since it must not cross the parser's C frames.
    std::exception_ptr handlerFailure;
    // Damage found by a handler (elements nested too deep): the parse stops
    // and fails like a syntax error.
    String damage;
    // What `copy` may still add to the document being read, in estimated bytes:
    // copies of copies would otherwise double the tree with every element.
    ULongLong copyBudget = 0;
};

} // namespace Engine
