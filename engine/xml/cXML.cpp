#include "engine/xml/cXML.h"

#include "engine/files/cFileManager.h"
#include "engine/resources/cResourceManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/ValueParsers.h"

// The wide build of the parser hands over 16-bit units.
#define XML_UNICODE
#include <expat.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <set>
#include <type_traits>

static_assert(std::is_same<XML_Char, Engine::UInt16>::value,
              "the parser must be the wide (16-bit) build");
static_assert(sizeof(wchar_t) == sizeof(Engine::UInt) && alignof(wchar_t) == alignof(Engine::UInt),
              "packed attributes keep lengths and characters in one run of 32-bit cells");

namespace Engine {

namespace {

const WString kCopy = L"copy";
const WString kRemove = L"remove";
const String kAtlasSuffix = ">xml_atlas";

constexpr std::size_t kSharedReadBufferSize = 1048576;
// No data of the game nests anywhere near this deep; the limit keeps every
// walk over a document, and the binary reader's recursion, short.
constexpr UInt kMaxDepth = 256;
// What `copy` may add to one document, in estimated bytes of memory.
constexpr ULongLong kCopyBudget = 64ull << 20;
constexpr ULongLong kNodeCost = sizeof(cXML) + 64;
constexpr ULongLong kAttributeCost = 96;

struct sReadBuffer {
    std::vector<Byte> bytes = std::vector<Byte>(kSharedReadBufferSize);
    Bool inUse = false;
};

sReadBuffer& readBuffer()
{
    static sReadBuffer buffer;
    return buffer;
}

String& readErrorText()
{
    static String text;
    return text;
}

const WString& emptyText()
{
    static const WString empty;
    return empty;
}

// Files whose documents are being read right now: a `copy` that names one of
// them would read it again and again without end.
std::set<String>& documentsBeingRead()
{
    static std::set<String> names;
    return names;
}

std::size_t unitCount(const XML_Char* units)
{
    std::size_t count = 0;
    while (units && units[count])
        ++count;
    return count;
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

Bool unitsEqual(const XML_Char* units, const WString& text)
{
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if (units[i] != static_cast<XML_Char>(text[i]))
            return false;
    }
    return units[i] == 0;
}

UInt readUInt32(const Byte* s)
{
    return static_cast<UInt>(s[0]) | static_cast<UInt>(s[1]) << 8 | static_cast<UInt>(s[2]) << 16
         | static_cast<UInt>(s[3]) << 24;
}

} // namespace

// The block: its header, then for each attribute the name's and the value's
// lengths and then their characters.
struct cXML::sPackedAttributes {
    std::size_t bytes;
    UInt count;

    // Calls `visit(name, name length, value, value length)` for each attribute
    // until it returns true; returns whether it did.
    template <class Visit>
    Bool forEach(Visit visit) const
    {
        const UInt* at = reinterpret_cast<const UInt*>(this + 1);
        for (UInt i = 0; i < count; ++i) {
            const wchar_t* name = reinterpret_cast<const wchar_t*>(at + 2);
            if (visit(name, at[0], name + at[0], at[1]))
                return true;
            at += 2 + at[0] + at[1];
        }
        return false;
    }
};

namespace {
constexpr std::size_t kBlockStep = 16;
constexpr std::size_t kLargestPooledBlock = 512;

// `bytes` is a multiple of kBlockStep up to kLargestPooledBlock. Looked up
// once: cFixedPool::forSize takes a lock, and every node takes a block.
cFixedPool& blockPool(std::size_t bytes)
{
    static const auto pools = [] {
        std::array<cFixedPool*, kLargestPooledBlock / kBlockStep> all{};
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = &cFixedPool::forSize((i + 1) * kBlockStep);
        return all;
    }();
    return *pools[bytes / kBlockStep - 1];
}

void* takeBlock(std::size_t bytes)
{
    return bytes <= kLargestPooledBlock ? blockPool(bytes).take() : ::operator new(bytes);
}

void giveBackBlock(void* block, std::size_t bytes)
{
    if (bytes <= kLargestPooledBlock)
        blockPool(bytes).giveBack(block);
    else
        ::operator delete(block);
}

Bool isOwnAttribute(const XML_Char* name)
{
    return unitsEqual(name, kCopy) || unitsEqual(name, kRemove);
}
} // namespace

void cXML::sPackedRelease::operator()(sPackedAttributes* _block) const noexcept
{
    giveBackBlock(_block, _block->bytes);
}

struct cXML::sParseState {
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

cXML::cXML(const String& _filename) : cResource(_filename)
{
    ENGINE_TRY
        String path = _filename;
        const std::size_t atlas = path.rfind(kAtlasSuffix);
        if (atlas != String::npos)
            path.erase(atlas);
        try {
            load(path);
        } catch (...) {
            deleteChildren();
            throw;
        }
    ENGINE_CATCH("cXML::cXML(const String &_filename)")
}

cXML::cXML(PARSER _parser) : cResource(String()), parser(_parser) {}

namespace {
cFixedPool& nodePool()
{
    static cFixedPool& pool = cFixedPool::forSize(sizeof(cXML));
    return pool;
}
} // namespace

void* cXML::operator new(std::size_t _size)
{
    return _size == sizeof(cXML) ? nodePool().take() : ::operator new(_size);
}

void cXML::operator delete(void* _node, std::size_t _size) noexcept
{
    if (_size == sizeof(cXML))
        nodePool().giveBack(_node);
    else
        ::operator delete(_node);
}

cXML::~cXML()
{
    ENGINE_TRY
        deleteChildren();
    ENGINE_CATCH("cXML::~cXML()")
}

void cXML::load(const String& _path)
{
    cFileManager* files = cFileManager::getInstance();
    if (!files)
        throw "Documents can't be read before the file manager exists.";

    const String key = toLowerAscii(_path);
    if (documentsBeingRead().count(key))
        throw String("Document \"" + _path + "\" copies from itself.");
    documentsBeingRead().insert(key);
    struct sReadingGuard {
        String key;
        ~sReadingGuard() { documentsBeingRead().erase(key); }
    } guard{key};

    Bool inUserFolder = files->isCommonExist(_path);
    for (;;) {
        std::unique_ptr<iFile> file;
        try {
            file.reset(files->open(_path));
        } catch (const cString&) {
            // A user copy that cannot even be opened (no permission, a link that
            // leads nowhere) is as unusable as a damaged one.
            if (!inUserFolder)
                throw;
        }
        String& error = readErrorText();
        error.clear();
        const Bool ok = file && readFromFile(error, file.get(), this);
        file.reset();
        if (ok)
            return;
        if (!inUserFolder)
            throw String(error + " filename: " + _path);
        // A damaged copy in the user folder must not stop the game: drop it and
        // read the copy that ships with the data.
        files->deleteFile(_path);
        inUserFolder = false;
        deleteChildren();
        clearAttributes();
        text.clear();
        copied = false;
    }
}

void cXML::deleteChildren()
{
    // Without recursion: a deeply nested tree must not exhaust the stack. Every
    // node is emptied before it is deleted, so its destructor has nothing to walk.
    // Pushed in reverse, so the nodes go in document order, the order they were
    // made in: freeing them along the memory is much faster than across it.
    std::vector<iXML*> doomed;
    doomed.reserve(children.size());
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        doomed.push_back(it->second);
    children.clear();
    childOrder.clear();
    while (!doomed.empty()) {
        cXML* node = static_cast<cXML*>(doomed.back());
        doomed.pop_back();
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            doomed.push_back(it->second);
        node->children.clear();
        node->childOrder.clear();
        delete node;
    }
}

cXML& cXML::operator=(const cXML& _other)
{
    copyFrom(_other, nullptr, ~0u);
    return *this;
}

ULongLong cXML::attributeCost() const
{
    ULongLong cost = 0;
    if (packed) {
        packed->forEach([&cost](const wchar_t*, UInt nameLength, const wchar_t*, UInt valueLength) {
            cost += kAttributeCost + (static_cast<ULongLong>(nameLength) + valueLength) * sizeof(wchar_t);
            return false;
        });
    }
    for (const auto& attribute : attributes)
        cost += kAttributeCost + (attribute.first.size() + attribute.second.size()) * sizeof(wchar_t);
    return cost;
}

void cXML::copyAttributesFrom(const cXML& _other)
{
    if (_other.packed) {
        void* block = takeBlock(_other.packed->bytes);
        std::memcpy(block, _other.packed.get(), _other.packed->bytes);
        packed.reset(static_cast<sPackedAttributes*>(block));
    } else {
        attributes = _other.attributes;
    }
}

void cXML::clearAttributes()
{
    packed.reset();
    attributes.clear();
}

Bool cXML::copyFrom(const cXML& _other, ULongLong* _budget, UInt _depth_left)
{
    ENGINE_TRY
        if (this == &_other)
            return true;
        const auto charge = [_budget](ULongLong cost) {
            if (!_budget)
                return true;
            if (cost > *_budget)
                return false;
            *_budget -= cost;
            return true;
        };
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
                next.to->children.emplace_hint(next.to->children.end(), child.first, node.release());
                pending.push_back({from, to, next.depth + 1});
            }
        }
        holder.copyAttributesFrom(_other);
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
        _document->parser = parser;
        // Dropped however this read ends.
        struct sStateGuard {
            cXML* document;
            ~sStateGuard() { document->parsing.reset(); }
        } stateGuard{_document};
        _document->parsing.reset(new sParseState);
        _document->parsing->copyBudget = kCopyBudget;

        Bool ok = XML_Parse(parser, reinterpret_cast<const char*>(_data), _length, XML_TRUE)
                     == XML_STATUS_OK;
        if (!ok) {
            _error = String(XML_ErrorString(XML_GetErrorCode(parser))) + " line "
                   + toString(static_cast<Int>(XML_GetCurrentLineNumber(parser))) + " char "
                   + toString(static_cast<Int>(XML_GetCurrentColumnNumber(parser)));
        }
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

        if (_document->parsing->handlerFailure)
            std::rethrow_exception(_document->parsing->handlerFailure);
        return ok;
    ENGINE_CATCH("Bool cXML::readFromMemory( iFile *file )")
}

void cXML::onStartElement(void* _user_data, const XML_Char* _name, const XML_Char** _atts)
{
    cXML* document = static_cast<cXML*>(_user_data);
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
            cXML* target = depth == 0 ? document : document->parsing->openElements.back();
            if (target && _len > 0) {
                if (document->parsing->pendingText.size() <= depth)
                    document->parsing->pendingText.resize(depth + 1);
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
    cXML* target = _depth == 0 ? this : _depth <= parsing->openElements.size() ? parsing->openElements[_depth - 1] : nullptr;
    if (target)
        appendUtf16Units(target->text, units.data(), units.size());
    units.clear();
}

void cXML::startElement(const String& _tag, const UInt16** _atts)
{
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
        sSiblingRun& siblings = parsing->siblingRuns.back();
        if (siblings.tag == _tag) {
            ++siblings.run;
        } else {
            siblings.tag = _tag;
            siblings.run = 1;
        }
        if (parent->copied) {
            // Consecutive elements of one tag override the copied children of
            // that tag one by one, in order.
            auto range = parent->children.equal_range(_tag);
            cXML* found = nullptr;
            UInt position = 0;
            for (auto it = range.first; it != range.second; ++it) {
                if (++position == siblings.run) {
                    found = static_cast<cXML*>(it->second);
                    break;
                }
            }
            if (removal) {
                if (found) {
                    for (auto it = range.first; it != range.second; ++it)
                        delete it->second;
                    parent->children.erase(range.first, range.second);
                    parent->childOrder.clear();
                }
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

    if (hasCopy) {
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
        if (source && source != node
            && !node->copyFrom(*source, &parsing->copyBudget, kMaxDepth - static_cast<UInt>(parsing->openElements.size())))
            throw String("Element <" + _tag + "> copies \"" + wideToNarrow(copySource)
                         + "\": the copies would make the document too large or too deeply nested.");
    }

    if (!node->packed && node->attributes.empty()) {
        node->packAttributes(_atts);
    } else {
        // Overrides of copied attributes.
        node->unpackAttributes();
        for (const UInt16** attribute = _atts; attribute && *attribute; attribute += 2) {
            if (isOwnAttribute(attribute[0]))
                continue;
            WString& value = node->attributes[unitsToWString(attribute[0])];
            value.clear();
            appendUtf16Units(value, attribute[1], unitCount(attribute[1]));
        }
    }

    parsing->openElements.push_back(node);
    parsing->siblingRuns.push_back(sSiblingRun());
}

void cXML::packAttributes(const UInt16** _atts)
{
    std::size_t bytes = sizeof(sPackedAttributes);
    UInt count = 0;
    for (const UInt16** attribute = _atts; attribute && *attribute; attribute += 2) {
        if (isOwnAttribute(attribute[0]))
            continue;
        bytes += 2 * sizeof(UInt) + (unitCount(attribute[0]) + unitCount(attribute[1])) * sizeof(wchar_t);
        ++count;
    }
    if (count == 0)
        return;
    bytes = (bytes + kBlockStep - 1) / kBlockStep * kBlockStep;
    PACKED_ATTRIBUTES block(new (takeBlock(bytes)) sPackedAttributes{bytes, count});
    UInt* at = reinterpret_cast<UInt*>(block.get() + 1);
    for (const UInt16** attribute = _atts; attribute && *attribute; attribute += 2) {
        if (isOwnAttribute(attribute[0]))
            continue;
        wchar_t* name = reinterpret_cast<wchar_t*>(at + 2);
        at[0] = static_cast<UInt>(utf16UnitsToWide(attribute[0], unitCount(attribute[0]), name));
        at[1] = static_cast<UInt>(utf16UnitsToWide(attribute[1], unitCount(attribute[1]), name + at[0]));
        at += 2 + at[0] + at[1];
    }
    packed = std::move(block);
}

void cXML::unpackAttributes() const
{
    if (!packed)
        return;
    // A name met twice keeps its last value, as when the parse stored them one by one.
    packed->forEach([this](const wchar_t* name, UInt nameLength, const wchar_t* value, UInt valueLength) {
        attributes.insert_or_assign(attributes.end(), WString(name, nameLength), WString(value, valueLength));
        return false;
    });
    packed.reset();
}

ULong cXML::readBinary(const Byte* _s, ULong _left, Bool _root_tag)
{
    Bool tooDeep = false;
    return readBinaryNode(_s, _left, _root_tag, 0, tooDeep);
}

ULong cXML::readBinaryNode(const Byte* _s, ULong _left, Bool _root_tag, UInt _depth, Bool& _too_deep)
{
    ENGINE_TRY
        ULong position = _root_tag ? 1 : 0;
        const auto readCount = [&](UInt& count) {
            if (_left - position < 4)
                return false;
            count = readUInt32(_s + position);
            position += 4;
            return true;
        };
        if (position > _left)
            return 0;

        unpackAttributes();
        UInt attributeCount = 0;
        if (!readCount(attributeCount))
            return 0;
        for (UInt i = 0; i < attributeCount; ++i) {
            WString name;
            WString value;
            ULong used = readWStringAsPascal(_s + position, _left - position, name);
            if (used == 0)
                return 0;
            position += used;
            used = readWStringAsPascal(_s + position, _left - position, value);
            if (used == 0)
                return 0;
            position += used;
            attributes.insert(std::make_pair(name, value));
        }

        UInt childCount = 0;
        if (!readCount(childCount))
            return 0;
        for (UInt i = 0; i < childCount; ++i) {
            String tag;
            ULong used = readStringAsPascal(_s + position, _left - position, tag);
            if (used == 0)
                return 0;
            position += used;
            if (_depth + 1 >= kMaxDepth) {
                _too_deep = true;
                return 0;
            }
            std::unique_ptr<cXML> child(new cXML(static_cast<PARSER>(nullptr)));
            used = child->readBinaryNode(_s + position, _left - position, false, _depth + 1, _too_deep);
            if (used == 0)
                return 0;
            position += used;
            insertChild(tag, child.release());
        }

        const ULong used = readWStringAsPascal(_s + position, _left - position, text);
        if (used == 0)
            return 0;
        return position + used;
    ENGINE_CATCH("Bool cXML::readBinary(const Byte *_s, Bool _root_tag)")
}

ULong cXML::readWStringAsPascal(const Byte* _s, ULong _left, WString& _text)
{
    if (_left < 4)
        return 0;
    const UInt count = readUInt32(_s);
    if (count > (_left - 4) / 2)
        return 0;
    if (count > 0) {
        std::vector<UInt16> units(count);
        for (UInt i = 0; i < count; ++i)
            units[i] = static_cast<UInt16>(_s[4 + 2 * i] | _s[5 + 2 * i] << 8);
        _text = utf16UnitsToWString(units.data(), count);
    }
    return 4 + static_cast<ULong>(count) * 2;
}

ULong cXML::readStringAsPascal(const Byte* _s, ULong _left, String& _text)
{
    if (_left < 4)
        return 0;
    const UInt count = readUInt32(_s);
    if (count > _left - 4)
        return 0;
    if (count > 0)
        _text.assign(reinterpret_cast<const char*>(_s + 4), count);
    return 4 + static_cast<ULong>(count);
}

// ---- lookups ---------------------------------------------------------------

void cXML::insertChild(const String& _tag, cXML* _child)
{
    // A multimap puts a new element after the equal ones: document order within
    // a tag. The hint makes the usual case, a tag not below the last one (runs
    // of one tag), cost no search; any other tag is placed as without it.
    children.emplace_hint(children.end(), _tag, _child);
    childOrder.clear();
}

cXML* cXML::findChild(const String& _tag) const
{
    // lower_bound, not find: find may answer any of several equal keys.
    const auto it = children.lower_bound(_tag);
    if (it == children.end() || it->first != _tag)
        return nullptr;
    return static_cast<cXML*>(it->second);
}

UInt cXML::get(const String& _tag, TAG_LIST& _list)
{
    UInt count = 0;
    const auto range = children.equal_range(_tag);
    for (auto it = range.first; it != range.second; ++it, ++count)
        _list.push_back(it->second);
    return count;
}

Bool cXML::get(const String& _tag, iXML*& _node)
{
    cXML* child = findChild(_tag);
    if (!child)
        return false;
    _node = child;
    return true;
}

Bool cXML::get(UInt _index, iXML*& _node, String* _name)
{
    if (_index >= children.size())
        return false;
    // Loaders walk thousands of children by index: walking the map from its
    // start each time made loading quadratic.
    if (childOrder.size() != children.size()) {
        childOrder.clear();
        childOrder.reserve(children.size());
        for (auto it = children.cbegin(); it != children.cend(); ++it)
            childOrder.push_back(it);
    }
    const auto it = childOrder[_index];
    _node = it->second;
    if (_name)
        *_name = it->first;
    return true;
}

namespace {
template <class T, class Getter>
Bool readChild(cXML* child, T& value, Getter getter)
{
    if (!child)
        return false;
    value = (child->*getter)();
    return true;
}
} // namespace

Bool cXML::getNode(const String& _tag, Bool& _value) { return readChild(findChild(_tag), _value, &cXML::getBool); }
Bool cXML::getNode(const String& _tag, DXColor& _value) { return readChild(findChild(_tag), _value, &cXML::getDXColor); }
Bool cXML::getNode(const String& _tag, Vector2& _value) { return readChild(findChild(_tag), _value, &cXML::getVector2); }
Bool cXML::getNode(const String& _tag, LongLong& _value) { return readChild(findChild(_tag), _value, &cXML::getLongLong); }
Bool cXML::getNode(const String& _tag, Double& _value) { return readChild(findChild(_tag), _value, &cXML::getDouble); }
Bool cXML::getNode(const String& _tag, Float& _value) { return readChild(findChild(_tag), _value, &cXML::getFloat); }
Bool cXML::getNode(const String& _tag, ULong& _value) { return readChild(findChild(_tag), _value, &cXML::getULong); }
Bool cXML::getNode(const String& _tag, Int& _value) { return readChild(findChild(_tag), _value, &cXML::getInt); }

Bool cXML::getNode(const String& _tag, WString& _value)
{
    cXML* child = findChild(_tag);
    if (!child)
        return false;
    _value = child->text;
    return true;
}

Bool cXML::getNode(const String& _tag, String& _value)
{
    cXML* child = findChild(_tag);
    if (!child)
        return false;
    _value = wideToNarrow(child->text);
    return true;
}

UInt cXML::getAll(const String& _tag, TAG_LIST& _list)
{
    // Depth first like the recursive walk, with a stack of its own.
    get(_tag, _list);
    std::vector<std::pair<const cXML*, CHILD_MAP::const_iterator>> open{{this, children.cbegin()}};
    while (!open.empty()) {
        auto& top = open.back();
        if (top.second == top.first->children.cend()) {
            open.pop_back();
            continue;
        }
        cXML* child = static_cast<cXML*>(top.second->second);
        ++top.second;
        child->get(_tag, _list);
        open.emplace_back(child, child->children.cbegin());
    }
    return static_cast<UInt>(_list.size());
}

CHILD_MAP::const_iterator cXML::getFirst() const
{
    return children.cbegin();
}

String cXML::getString() const
{
    String out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (static_cast<UInt>(c) > 255)
            break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

const WString& cXML::getWString() const { return text; }

namespace {
template <class T>
T parsed(const WString& text)
{
    T value{};
    fromString(text, value);
    return value;
}
} // namespace

Float cXML::getFloat() const { return parsed<Float>(text); }
Double cXML::getDouble() const { return parsed<Double>(text); }
Int cXML::getInt() const { return parsed<Int>(text); }
UInt cXML::getUInt() const
{
    UInt value = 0;
    return parseUInt(text, value);
}
Long cXML::getLong() const { return parsed<Int>(text); }
ULong cXML::getULong() const { return parsed<ULong>(text); }
LongLong cXML::getLongLong() const { return parsed<LongLong>(text); }
Vector2 cXML::getVector2() const { return parsed<Vector2>(text); }
Bool cXML::getBool() const { return parsed<Bool>(text); }

DXColor cXML::getDXColor() const
{
    DXColor value;
    parseDXColorFull(text, value);
    return value;
}

const ATTRIBUTE_MAP::const_iterator* cXML::operator[](UInt _index) const
{
    // One shared result: the next call overwrites it.
    static ATTRIBUTE_MAP::const_iterator shared;
    unpackAttributes();
    if (_index >= attributes.size())
        return nullptr;
    shared = std::next(attributes.cbegin(), _index);
    return &shared;
}

const WString& cXML::operator[](const wchar_t* _name) const
{
    if (!_name)
        return emptyText();
    return (*this)[WString(_name)];
}

const WString& cXML::operator[](const WString& _name) const
{
    if (packed) {
        // Loaders ask for many attributes a node does not have: only a name
        // that is there needs the map, whose value reference stays valid.
        const Bool present = packed->forEach([&_name](const wchar_t* name, UInt nameLength, const wchar_t*, UInt) {
            return _name.compare(0, WString::npos, name, nameLength) == 0;
        });
        if (!present)
            return emptyText();
        unpackAttributes();
    }
    const auto it = attributes.find(_name);
    return it == attributes.end() ? emptyText() : it->second;
}

ATTRIBUTE_MAP::const_iterator cXML::getFirstAttribute() const
{
    unpackAttributes();
    return attributes.cbegin();
}

UInt cXML::getNodeCount() const { return static_cast<UInt>(children.size()); }
UInt cXML::getNodeCount(const String& _tag) const { return static_cast<UInt>(children.count(_tag)); }
UInt cXML::getAttributeCount() const
{
    // The parser refuses an element that names an attribute twice, so the
    // packed count is the map's.
    return packed ? packed->count : static_cast<UInt>(attributes.size());
}
UInt cXML::getChildCount() const { return static_cast<UInt>(children.size()); }
const ATTRIBUTE_MAP& cXML::getAttributes() const
{
    unpackAttributes();
    return attributes;
}

} // namespace Engine
