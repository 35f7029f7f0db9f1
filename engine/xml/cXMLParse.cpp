// cXML's reading of XML text: the parser's handlers, and `copy` and `remove`
// while a document is read.

#include "engine/xml/cXML.h"

#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/cXMLShared.h"

#include <algorithm>
#include <memory>

namespace Engine {

namespace {

// Turns XML text into nodes while the parser runs, keeping what the handlers share in the
// document's `parsing` state. readFromFile fills a buffer and chooses the binary or the text
// route; readFromMemory drives the parser, whose handlers open elements, gather text by depth and
// store it when an element ends. The stacks openElements and siblingRuns grow and shrink together,
// one entry for each open element, and a null node marks an element that is skipped. Exceptions in
// handlers are held back until the parser has been freed.
constexpr std::size_t kSharedReadBufferSize = 1048576;

struct sReadBuffer {
    std::vector<Byte> bytes = std::vector<Byte>(kSharedReadBufferSize);
    // Set while a read works in `bytes`. The parser reads straight from there, so a nested read
    // must not overwrite or resize them.
    Bool inUse = false;
};

sReadBuffer& readBuffer()
{
    static sReadBuffer buffer;
    return buffer;
}

WString unitsToWString(const XML_Char* units)
{
    return utf16UnitsToWString(units, unitCount(units));
}

// What wideToNarrow makes of the characters, straight from the units: every
// element and attribute passes here, so no wide string is built in between.
String unitsToTag(const XML_Char* units)
{
    const std::size_t count = unitCount(units);
    // The result has at most one character per unit, so it is sized once and cut at the end: 'a',
    // 0xD83D, 0xDE00 are three units and give "a?" with length 2.
    String tag(count, '\0');
    std::size_t length = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const XML_Char unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1]))
            ++i;
        tag[length++] = unit <= 0xFF ? static_cast<char>(unit) : '?';
    }
    tag.resize(length);
    return tag;
}

} // namespace

Bool cXML::copyFrom(const cXML& _other, ULongLong* _budget, UInt _depth_left)
{
    ENGINE_TRY
        if (this == &_other)
            return true;
        const auto charge = [_budget](ULongLong cost) {
            if (!_budget)
                return true;
            // Compared before subtracting, as the unsigned budget would wrap: with 100 left, a
            // cost of 60 leaves 40, and a second 60 is refused.
            if (cost > *_budget)
                return false;
            *_budget -= cost;
            return true;
        };
        // The target node exists already, so its attributes are charged without kNodeCost.
        if (!charge(_other.attributeCost()))
            return false;
        // The copy is built before anything is dropped, so a source inside this
        // node's own subtree stays alive while it is read. The holder takes the
        // new children and frees them if the copy fails half-way.
        cXML holder(static_cast<PARSER>(nullptr));
        struct sPending {
            const cXML* from;
            cXML* to;
            UInt depth;
        };
        std::vector<sPending> pending{{&_other, &holder, 0}};
        while (!pending.empty()) {
            const sPending next = pending.back();
            pending.pop_back();
            // With `_depth_left` 0 a source without children can still be copied; one with
            // children is refused.
            if (!next.from->children.empty() && next.depth >= _depth_left)
                return false;
            for (const auto& child : next.from->children) {
                const cXML* from = static_cast<const cXML*>(child.second);
                if (!charge(kNodeCost + from->attributeCost()))
                    return false;
                std::unique_ptr<cXML> node(new cXML(static_cast<PARSER>(nullptr)));
                node->copyAttributesFrom(*from);
                node->copied = true;
                cXML* to = node.get();
                // The source map is walked in order, so each entry belongs at the end. The hint
                // saves a search and keeps children of one tag in their order, on which overriding
                // by position relies.
                next.to->children.emplace_hint(next.to->children.end(), child.first, node.release());
                pending.push_back({from, to, next.depth + 1});
            }
        }
        holder.copyAttributesFrom(_other);
        // The budget and depth can't refuse the copy any more, so the old contents may go. The
        // swaps leave the old attributes in the holder, which frees them.
        deleteChildren();
        children.swap(holder.children);
        attributes.swap(holder.attributes);
        packed.swap(holder.packed);
        copied = true;
        return true;
    ENGINE_CATCH("Bool cXML::copyFrom(const cXML &_other, ULongLong *_budget, UInt _depth_left)")
}

// ---- reading ---------------------------------------------------------------

ULong cXML::getSharedReadBufferSize()
{
    return static_cast<ULong>(readBuffer().bytes.size());
}

Bool cXML::readFromFile(String& _error, iFile* _file, cXML* _document)
{
    ENGINE_TRY
        const ULong size = _file->getSize();
        if (size == 0)
            return false;

        // The shared buffer is busy while a `copy` reads another document in
        // the middle of a parse; that nested read gets a buffer of its own.
        sReadBuffer& shared = readBuffer();
        std::vector<Byte> own;
        Byte* data = nullptr;
        const Bool useShared = !shared.inUse;
        if (useShared) {
            if (shared.bytes.size() < size)
                shared.bytes.resize(size);
            data = shared.bytes.data();
        } else {
            own.resize(size);
            data = own.data();
        }
        // Gives the buffer back on every way out, exceptions included. A nested read has an
        // inactive guard, so it can't release the buffer that the outer read still uses.
        struct sBufferGuard {
            Bool active;
            ~sBufferGuard()
            {
                if (!active)
                    return;
                sReadBuffer& buffer = readBuffer();
                buffer.inUse = false;
                // One large document must not hold its memory until the end.
                if (buffer.bytes.size() > kSharedReadBufferSize)
                    std::vector<Byte>(kSharedReadBufferSize).swap(buffer.bytes);
            }
        } guard{useShared};
        shared.inUse = shared.inUse || useShared;

        if (_file->read(data, size) != size) {
            _error = "The file can't be read whole.";
            return false;
        }
        if (data[0] == '>') {
            Bool tooDeep = false;
            if (_document->readBinaryNode(data, size, true, 0, tooDeep) == 0) {
                _error = tooDeep ? "Binary document is damaged: its elements nest deeper than "
                                       + toString(static_cast<Int>(kMaxDepth)) + " levels."
                                 : "Binary document is damaged: a count runs past the end of the data.";
                return false;
            }
            return true;
        }
        // readFromMemory takes a signed length, so this limit holds for text; the binary form was
        // handled above.
        if (size > 0x7FFFFFFFu) {
            _error = "The document is too large.";
            return false;
        }
        return readFromMemory(_error, _document, data, static_cast<Int>(size));
    ENGINE_CATCH("cXML::readFromFile")
}

Bool cXML::readFromMemory(String& _error, cXML* _document, const Byte* _data, Int _length)
{
    ENGINE_TRY
        if (_length == 0)
            return true;
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (!parser)
            throw "The XML parser can't be created.";
        XML_SetUserData(parser, _document);
        XML_SetElementHandler(parser, &cXML::onStartElement, &cXML::onEndElement);
        XML_SetCharacterDataHandler(parser, &cXML::onDataElement);
        // The handlers stop the parse through this pointer, so it must be set before XML_Parse.
        _document->parser = parser;
        // Dropped however this read ends.
        struct sStateGuard {
            cXML* document;
            ~sStateGuard() { document->parsing.reset(); }
        } stateGuard{_document};
        // A read starts with empty stacks and one copy budget, which all `copy` elements of this
        // document draw on together.
        _document->parsing.reset(new sParseState);
        _document->parsing->copyBudget = kCopyBudget;

        Bool ok = XML_Parse(parser, reinterpret_cast<const char*>(_data), _length, XML_TRUE)
                     == XML_STATUS_OK;
        if (!ok) {
            _error = String(XML_ErrorString(XML_GetErrorCode(parser))) + " line "
                   + toString(static_cast<Int>(XML_GetCurrentLineNumber(parser))) + " char "
                   + toString(static_cast<Int>(XML_GetCurrentColumnNumber(parser)));
        }
        // Stopping the parser yields just a general error, so the recorded reason replaces it. The
        // position is asked of the parser, which must therefore still exist here.
        if (!_document->parsing->damage.empty()) {
            _error = _document->parsing->damage + " line " + toString(static_cast<Int>(XML_GetCurrentLineNumber(parser)))
                   + " char " + toString(static_cast<Int>(XML_GetCurrentColumnNumber(parser)));
            ok = false;
        }
        XML_ParserFree(parser);
        _document->parser = nullptr;
        // Elements a failed parse left open keep the text read so far.
        for (std::size_t depth = _document->parsing->openElements.size() + 1; depth-- > 0;)
            _document->storeText(depth);

        // Continues an exception that a handler caught, now that the parser is freed and no longer
        // on the call stack.
        if (_document->parsing->handlerFailure)
            std::rethrow_exception(_document->parsing->handlerFailure);
        return ok;
    ENGINE_CATCH("Bool cXML::readFromMemory( iFile *file )")
}

void cXML::onStartElement(void* _user_data, const XML_Char* _name, const XML_Char** _atts)
{
    cXML* document = static_cast<cXML*>(_user_data);
    // An exception must not pass through the parser's C code. It is kept, the parse is stopped,
    // and readFromMemory throws it again.
    try {
        ENGINE_TRY
            document->startElement(unitsToTag(_name), _atts);
        ENGINE_CATCH("void cXML::onStartElement(void *_user_data, const XML_Char *_name, const XML_Char **_atts)")
    } catch (...) {
        document->parsing->handlerFailure = std::current_exception();
        XML_StopParser(document->parser, XML_FALSE);
    }
}

void cXML::onEndElement(void* _user_data, const XML_Char*)
{
    cXML* document = static_cast<cXML*>(_user_data);
    try {
        ENGINE_TRY
            document->storeText(document->parsing->openElements.size());
        ENGINE_CATCH("void cXML::onEndElement(void *_user_data, const XML_Char *_name)")
    } catch (...) {
        document->parsing->handlerFailure = std::current_exception();
        XML_StopParser(document->parser, XML_FALSE);
    }
    // Popped after the text is stored, because the size of the stack tells which depth the text
    // belongs to. Skipped elements come here too and have pushed their own entries.
    if (!document->parsing->openElements.empty())
        document->parsing->openElements.pop_back();
    if (!document->parsing->siblingRuns.empty())
        document->parsing->siblingRuns.pop_back();
}

void cXML::onDataElement(void* _user_data, const XML_Char* _s, int _len)
{
    cXML* document = static_cast<cXML*>(_user_data);
    try {
        ENGINE_TRY
            const std::size_t depth = document->parsing->openElements.size();
            if (document->parsing->nodeAt(document, depth) && _len > 0) {
                if (document->parsing->pendingText.size() <= depth)
                    document->parsing->pendingText.resize(depth + 1);
                // The text of one element may come in pieces with children between them: in
                // "ab<c/>d" both pieces go to the outer element's slot and make "abd".
                document->parsing->pendingText[depth].insert(document->parsing->pendingText[depth].end(), _s, _s + _len);
            }
        ENGINE_CATCH("void cXML::onDataElement(void *_user_data, const XML_Char *_s, Int _len)")
    } catch (...) {
        document->parsing->handlerFailure = std::current_exception();
        XML_StopParser(document->parser, XML_FALSE);
    }
}

void cXML::storeText(std::size_t _depth)
{
    if (_depth >= parsing->pendingText.size() || parsing->pendingText[_depth].empty())
        return;
    std::vector<UInt16>& units = parsing->pendingText[_depth];
    if (cXML* target = parsing->nodeAt(this, _depth))
        appendUtf16Units(target->text, units.data(), units.size());
    // Without this the next element at the same depth would get the text as well. The vector keeps
    // its memory for that element.
    units.clear();
}

void cXML::startElement(const String& _tag, const UInt16** _atts)
{
    // onEndElement pops once per element, so a skipped one needs entries as well. The null also
    // makes everything nested in it be skipped.
    const auto skip = [this] {
        parsing->openElements.push_back(nullptr);
        parsing->siblingRuns.push_back(sSiblingRun());
    };
    if (!parsing->openElements.empty() && !parsing->openElements.back()) {
        skip();
        return;
    }
    if (parsing->openElements.size() >= kMaxDepth) {
        parsing->damage = "Elements nest deeper than " + toString(static_cast<Int>(kMaxDepth)) + " levels.";
        XML_StopParser(parser, XML_FALSE);
        skip();
        return;
    }
    cXML* parent = parsing->openElements.empty() ? nullptr : parsing->openElements.back();

    Bool hasCopy = false;
    Bool removal = false;
    WString copySource;
    // Names and values alternate up to a null name. Both marks are needed before the attributes
    // are stored: `remove` may leave no node to store them in, and `copy` has to come first.
    for (const UInt16** attribute = _atts; attribute && *attribute; attribute += 2) {
        if (unitsEqual(attribute[0], kCopy)) {
            hasCopy = true;
            copySource = unitsToWString(attribute[1]);
        } else if (unitsEqual(attribute[0], kRemove)) {
            removal = true;
        }
    }

    cXML* node = nullptr;
    Bool created = false;
    if (!parent) {
        node = this;
    } else {
        // The top entry belongs to the parent and counts its current run of one tag. Children a,
        // a, b, a get the runs 1, 2, 1, 1, so the last one addresses the first copied a again.
        sSiblingRun& siblings = parsing->siblingRuns.back();
        if (siblings.tag == _tag) {
            ++siblings.run;
        } else {
            siblings.tag = _tag;
            siblings.run = 1;
        }
        // Under a parent that was not copied, every element gets a new node and `remove` erases
        // nothing.
        if (parent->copied) {
            // Consecutive elements of one tag override the copied children of
            // that tag one by one, in order.
            auto range = parent->children.equal_range(_tag);
            cXML* found = nullptr;
            UInt position = 0;
            for (auto it = range.first; it != range.second; ++it) {
                // With two copied children of the tag, runs 1 and 2 find them; run 3 finds none,
                // and a new child is added below.
                if (++position == siblings.run) {
                    found = static_cast<cXML*>(it->second);
                    break;
                }
            }
            if (removal) {
                if (found) {
                    // Erases all children of the tag, not just the one found. None of them can be
                    // on the openElements stack, since earlier siblings have ended.
                    for (auto it = range.first; it != range.second; ++it)
                        delete it->second;
                    parent->children.erase(range.first, range.second);
                    // It holds iterators into `children`, and those to erased entries would be
                    // left dangling.
                    parent->childOrder.clear();
                }
                // The removing element doesn't count: if it was the first of its run, the run
                // falls back to 0 and the next element of the tag gets 1.
                --siblings.run;
                skip();
                return;
            }
            node = found;
        }
        if (!node) {
            node = new cXML(parser);
            created = true;
        }
    }
    // Only a node made here is new to the parent; an overridden one is there already.
    if (created)
        parent->insertChild(_tag, node);

    // The copy precedes the element's own attributes, so that those win. A new node already
    // belongs to its parent here, so a throw doesn't lose it.
    if (hasCopy) {
        // "units|tank/gun" gives the file "units" and the path "tank/gun"; "tank/gun" alone is
        // looked up from the root of this document.
        const std::size_t bar = copySource.find(L'|');
        const WString file = bar == WString::npos ? WString() : copySource.substr(0, bar);
        const WString path = bar == WString::npos ? copySource : copySource.substr(bar + 1);

        cXML* source = this;
        if (!file.empty()) {
            const String fileName = wideToNarrow(file);
            if (!cResourceManager::exists())
                throw String("Can't copy from \"" + fileName
                             + "\": documents of other files come from the resource manager, "
                               "which does not exist yet.");
            source = dynamic_cast<cXML*>(cResourceManager::getInstance()->getXML(fileName));
            if (!source)
                throw String("Can't copy from \"" + fileName + "\": it is no XML document.");
        }
        // For "a/b", start goes from 0 to 2 to 4, which ends the loop. Empty steps, as in "a//b",
        // are passed over, and an empty path means the root itself. When a step yields null, the
        // element goes on without a copy.
        std::size_t start = 0;
        while (source && start <= path.size()) {
            std::size_t end = path.find_first_of(L"/\\", start);
            if (end == WString::npos)
                end = path.size();
            if (end > start)
                source = source->findChild(wideToNarrow(path.substr(start, end - start)));
            start = end + 1;
        }
        // The root or an element still open contains the element being read:
        // copying it doubles the tree with every such element.
        if (source && source != node
            && (source == this
                || std::find(parsing->openElements.begin(), parsing->openElements.end(), source) != parsing->openElements.end()))
            throw String("Element <" + _tag + "> copies \"" + wideToNarrow(copySource)
                         + "\", which contains it.");
        // The depth check at the top keeps openElements.size() below kMaxDepth, so the subtraction
        // can't wrap.
        if (source && source != node
            && !node->copyFrom(*source, &parsing->copyBudget, kMaxDepth - static_cast<UInt>(parsing->openElements.size())))
            throw String("Element <" + _tag + "> copies \"" + wideToNarrow(copySource)
                         + "\": the copies would make the document too large or too deeply nested.");
    }

    // A node already has attributes here when it overrides a copied child or has just received a
    // copy. Otherwise they can stay packed.
    if (!node->packed && node->attributes.empty()) {
        node->packAttributes(_atts);
    } else {
        // Overrides of copied attributes.
        node->unpackAttributes();
        for (const UInt16** attribute = _atts; attribute && *attribute; attribute += 2) {
            if (isOwnAttribute(attribute[0]))
                continue;
            // Adds the name if it is missing. A copied value must be cleared first, because the
            // units are appended to it.
            WString& value = node->attributes[unitsToWString(attribute[0])];
            value.clear();
            appendUtf16Units(value, attribute[1], unitCount(attribute[1]));
        }
    }

    // Pushed last, so that the search of openElements above sees the elements around this one and
    // not the element itself.
    parsing->openElements.push_back(node);
    parsing->siblingRuns.push_back(sSiblingRun());
}

} // namespace Engine
