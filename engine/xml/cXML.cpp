#include "engine/xml/cXML.h"

#include "engine/files/cFileManager.h"
#include "engine/util/Conversions.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"
#include "engine/xml/TextEncoding.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/cXMLShared.h"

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

const String kAtlasSuffix = ">xml_atlas";

String& readErrorText()
{
    static String text;
    return text;
}

ULongLong positionSteps = 0;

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
void* takeBlock(std::size_t bytes)
{
    return bytes <= cFixedPool::kLargestPooled ? cFixedPool::forSize(bytes).take() : ::operator new(bytes);
}

void giveBackBlock(void* block, std::size_t bytes)
{
    if (bytes <= cFixedPool::kLargestPooled)
        cFixedPool::forSize(bytes).giveBack(block);
    else
        ::operator delete(block);
}

} // namespace

void cXML::sPackedRelease::operator()(sPackedAttributes* _block) const noexcept
{
    giveBackBlock(_block, _block->bytes);
}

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
        String& error = readErrorText();
        error.clear();
        try {
            file.reset(files->open(_path));
        } catch (const cString& failure) {
            // A user copy that cannot even be opened (no permission, a link that
            // leads nowhere) is as unusable as a damaged one.
            if (!inUserFolder)
                throw;
            // The system's reason stands on the last line of the failure.
            error = failure.substr(failure.rfind('\n') + 1);
        }
        const Bool ok = file && readFromFile(error, file.get(), this);
        file.reset();
        if (ok)
            return;
        if (!inUserFolder)
            throw String(error + " filename: " + _path);
        // A damaged copy in the user folder must not stop the game: it is kept
        // aside under a name that says so (it may be the player's only record,
        // mendable by hand), or left untouched when it can't be moved, and the
        // copy that ships with the data is read.
        files->setDamagedUserCopyAside(_path, error.empty() ? String("the file is empty") : error);
        // That line says there is no data copy: the open would log a second,
        // misleading one.
        if (!files->isExist(_path))
            throw String("File \"" + key + "\" not found.");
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
    bytes = (bytes + cFixedPool::kAlignment - 1) / cFixedPool::kAlignment * cFixedPool::kAlignment;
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
        positionSteps += children.size();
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
    positionSteps += _index;
    return &shared;
}

ULongLong cXML::getPositionSteps() { return positionSteps; }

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
