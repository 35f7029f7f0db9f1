// XML: cXML parsing a 5 MB document from memory (and deleting the tree), against
// expat (UTF-8) building a minimal tree of the same nodes.

#include "BenchTools.h"

#include "engine/xml/cXML.h"

#include <dlfcn.h>
#include <expat.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string makeDocument(size_t bytes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<level name=\"bench\">\n";
    // For i = 10 the cell gets x = 10 % 9 = 1, y = 10 / 9 % 9 = 1 and colour 10 % 6 = 4. The size
    // is tested only between whole cells, so the text ends up past the requested size by less than
    // one cell plus the closing tag, and is always well formed.
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += "  <cell x=\"" + std::to_string(i % 9) + "\" y=\"" + std::to_string(i / 9 % 9) + "\" kind=\"piece"
              + n + "\">\n    <item color=\"" + std::to_string(i % 6) + "\" weight=\"0.25\"/>\n"
              + "    <prize id=\"p" + n + "\">Text of prize " + n + "</prize>\n  </cell>\n";
    }
    return text + "</level>\n";
}

// The reference's tree: names, attribute pairs, text and children.
struct sNode {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    // Owning children through pointers keeps a node's address fixed while this vector grows, which
    // the builder's raw pointers rely on.
    std::vector<std::unique_ptr<sNode>> children;
};

// The UTF-8 expat, loaded apart so that its names do not meet the wide build the
// engine links.
struct sExpat {
    void* library = nullptr;
    // decltype does not evaluate its operand, so the types come from expat.h without this program
    // calling or linking to the functions named here.
    decltype(&XML_ParserCreate) create = nullptr;
    decltype(&XML_SetUserData) setUserData = nullptr;
    decltype(&XML_SetElementHandler) setElementHandler = nullptr;
    decltype(&XML_SetCharacterDataHandler) setCharacterDataHandler = nullptr;
    decltype(&XML_Parse) parse = nullptr;
    decltype(&XML_ParserFree) free = nullptr;

    sExpat()
    {
        // RTLD_LOCAL keeps the library's symbols from serving later lookups by others, and
        // RTLD_DEEPBIND makes the library prefer its own symbols over equal names already loaded.
        library = dlopen("libexpat.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
        if (!library)
            throw std::runtime_error("libexpat.so.1 is missing");
        load(create, "XML_ParserCreate");
        load(setUserData, "XML_SetUserData");
        load(setElementHandler, "XML_SetElementHandler");
        load(setCharacterDataHandler, "XML_SetCharacterDataHandler");
        load(parse, "XML_Parse");
        load(free, "XML_ParserFree");
    }
    // The pointer type is deduced from the member passed in. A missing symbol throws, so a
    // constructed sExpat has all its function pointers set.
    template <class F> void load(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(library, name));
        if (!f)
            throw std::runtime_error(std::string("no ") + name);
    }
};

struct sBuilder {
    // A stack of the elements not yet closed, without ownership. Its bottom is the holder node
    // that parseTheirs pushes, so back() is valid even for the document's root element.
    std::vector<sNode*> open;
};

void onStart(void* user, const char* name, const char** attributes)
{
    auto* builder = static_cast<sBuilder*>(user);
    auto node = std::make_unique<sNode>();
    node->name = name;
    // Expat passes names and values alternating in one array ended by a null pointer, hence the
    // step of two.
    for (const char** a = attributes; *a; a += 2)
        node->attributes.emplace_back(a[0], a[1]);
    // Taken before the move, which leaves the unique_ptr empty.
    sNode* raw = node.get();
    builder->open.back()->children.push_back(std::move(node));
    builder->open.push_back(raw);
}

void onEnd(void* user, const char*)
{
    static_cast<sBuilder*>(user)->open.pop_back();
}

void onText(void* user, const char* text, int length)
{
    // The text is not null-terminated and one run may arrive in several calls, so it is appended
    // by length.
    static_cast<sBuilder*>(user)->open.back()->text.append(text, size_t(length));
}

// Reads every attribute of every node: each one reached by position, then
// looked up by its name, the way loaders read them.
size_t readAllAttributes(Engine::iXML* root)
{
    size_t characters = 0;
    // An explicit stack replaces recursion. Children come off it last first, which does not matter
    // to a sum.
    std::vector<Engine::iXML*> open{root};
    while (!open.empty()) {
        Engine::iXML* node = open.back();
        open.pop_back();
        auto attribute = node->getFirstAttribute();
        for (Engine::UInt i = 0; i < node->getAttributeCount(); ++i, ++attribute)
            characters += attribute->first.size() + (*node)[attribute->first].size();
        auto child = node->getFirst();
        for (Engine::UInt i = 0; i < node->getChildCount(); ++i, ++child)
            open.push_back(child->second);
    }
    return characters;
}

const std::string& findAttribute(const sNode& node, const std::string& name)
{
    // A static empty string lets a failed search return a reference that stays valid after the
    // call.
    static const std::string none;
    for (const auto& attribute : node.attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return none;
}

size_t readAllAttributes(const sNode* root)
{
    size_t characters = 0;
    // The holder node above the document's root has no attributes and adds nothing, so this sum
    // can be compared with the one for the cXML tree.
    std::vector<const sNode*> open{root};
    while (!open.empty()) {
        const sNode* node = open.back();
        open.pop_back();
        for (const auto& attribute : node->attributes)
            characters += attribute.first.size() + findAttribute(*node, attribute.first).size();
        for (const auto& child : node->children)
            open.push_back(child.get());
    }
    return characters;
}

} // namespace

int main()
{
    const int rounds = Bench::roundsFromEnvironment(9);
    // 5u << 20 is 5 * 1048576 = 5242880 bytes.
    const std::string document = makeDocument(5u << 20);
    std::printf("xml: %.1f MB document\n", double(document.size()) / (1024.0 * 1024.0));
    // Loaded before the comparisons begin, so opening the library is not part of a measured time.
    const sExpat expat;
    const auto* bytes = reinterpret_cast<const Engine::Byte*>(document.data());

    Engine::cXML* ours = nullptr;
    std::unique_ptr<sNode> theirs;
    auto parseOurs = [&] {
        // Overwrites the pointer without destroying an earlier tree, so this must run only while
        // ours is null.
        ours = new Engine::cXML(static_cast<Engine::cXML::PARSER>(nullptr));
        Engine::String error;
        if (!Engine::cXML::readFromMemory(error, ours, bytes, Engine::Int(document.size())))
            throw std::runtime_error("cXML refused the document: " + error);
    };
    auto parseTheirs = [&] {
        // This nameless node stands above the document's root element and receives it as a child.
        theirs = std::make_unique<sNode>();
        sBuilder builder;
        builder.open.push_back(theirs.get());
        XML_Parser parser = expat.create(nullptr);
        expat.setUserData(parser, &builder);
        expat.setElementHandler(parser, onStart, onEnd);
        expat.setCharacterDataHandler(parser, onText);
        // The final argument marks this buffer as the last, so expat also reports a document that
        // stops too early.
        if (expat.parse(parser, document.data(), int(document.size()), 1) != XML_STATUS_OK)
            throw std::runtime_error("expat refused the document");
        expat.free(parser);
    };
    auto deleteOurs = [&] {
        ours->destroy();
        // The null marks that no tree exists, which the guards in the comparisons below test.
        ours = nullptr;
    };
    auto deleteTheirs = [&] { theirs.reset(); };

    // deleteOurs calls through its pointer and needs the guard. deleteTheirs needs none, since
    // resetting an empty unique_ptr does nothing.
    Bench::sComparison parse =
        Bench::compare(rounds, parseOurs, parseTheirs, [&] { if (ours) deleteOurs(); }, deleteTheirs);
    Bench::report("xml: cXML parsing a 5 MB document from memory", "expat (UTF-8) building a minimal tree", parse);
    // Here deletion is the measured work, and the last two callbacks build a tree again only where
    // none is left.
    Bench::sComparison erase = Bench::compare(rounds, deleteOurs, deleteTheirs, [&] { if (!ours) parseOurs(); },
                                              [&] { if (!theirs) parseTheirs(); });
    Bench::report("xml: deleting that tree", "deleting the minimal tree", erase);
    // A ratio of 0.25 would mean that deleting the tree takes a quarter of the time of parsing it.
    std::printf("  cXML deletion / cXML parse: %.2f (min %.2f)\n", erase.project.median / parse.project.median,
                erase.project.minimum / parse.project.minimum);

    // What a reader pays in all: the parse, then every attribute read.
    size_t ourCharacters = 0;
    // Both sums are assigned, not accumulated, so they hold the result of the latest run whatever
    // the number of rounds.
    size_t theirCharacters = 0;
    Bench::sComparison access = Bench::compare(
        rounds, [&] { parseOurs(); ourCharacters = readAllAttributes(ours); },
        [&] { parseTheirs(); theirCharacters = readAllAttributes(theirs.get()); }, [&] { if (ours) deleteOurs(); },
        deleteTheirs);
    // Comparing the sums checks that both sides did the same reading, and gives the reads a result
    // that is used.
    if (ourCharacters != theirCharacters)
        throw std::runtime_error("the trees hold different attributes");
    Bench::report("xml: parse, then read every attribute of every node by position and by name",
                  "the same on the minimal tree", access);
    return 0;
}
