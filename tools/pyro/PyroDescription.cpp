/*
 * Turns the description text into a particle library, one line at a time. parse() cuts the text
 * into lines and words and hands them to a single parser, which appends to the library it holds.
 * The last emitter and its last layer are the current target, so the order of lines decides where
 * a curve lands. The helpers throw messages without a position, and parse() puts the line number
 * in front. Image references are checked after the last line, so a layer may name an image given
 * further down.
 */
#include "tools/pyro/PyroDescription.h"

#include "engine/particles/PyroCurves.h"
#include "engine/particles/PyroLayout.h"
#include "engine/util/cString.h"
#include "engine/xml/ValueParsers.h"
#include "tools/pyro/PyroFrameArt.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <sstream>
#include <vector>

namespace PyroTools {

using namespace PyroParticles;
using Engine::cString;

namespace {

using Words = std::vector<String>;

// The values index the curves array directly, counted from 0, while a "curve <n>" line counts from
// 1.
const std::map<String, int> kEmitterCurves = {{"rate", PYRO_EMITTER_RATE}};

const std::map<String, int> kLayerCurves = {
    {"particles", PYRO_LAYER_PARTICLES_PER_SECOND},
    {"life", PYRO_LAYER_LIFE},
    {"speed", PYRO_LAYER_SPEED},
    {"direction", PYRO_LAYER_DIRECTION},
    {"spread", PYRO_LAYER_SPREAD},
    {"radius", PYRO_LAYER_SPAWN_RADIUS},
    {"size", PYRO_LAYER_SIZE},
    {"alpha", PYRO_LAYER_ALPHA},
    {"red", PYRO_LAYER_RED},
    {"green", PYRO_LAYER_GREEN},
    {"blue", PYRO_LAYER_BLUE},
    {"spin", PYRO_LAYER_SPIN},
    {"gravity", PYRO_LAYER_GRAVITY},
};

// Empty fields between separators are kept, but nothing follows a final separator: "a::b" gives
// three words, "a:" gives one and an empty text none.
Words split(const String& text, char separator)
{
    Words out;
    String word;
    std::istringstream in(text);
    while (std::getline(in, word, separator))
        out.push_back(word);
    return out;
}

Float number(const String& text)
{
    // Starting from NaN shows up a conversion that left the value untouched; a text that reads as
    // NaN is refused the same way.
    Float value = std::nanf("");
    Engine::fromString(text, value);
    if (std::isnan(value))
        throw cString("\"" + text + "\" is not a number");
    return value;
}

ULong whole(const String& text)
{
    // Decimal, or hexadecimal after "0x"; integers read the same in every locale.
    std::size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(text, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoul stops quietly at the first character it can't use, so "12px" is caught by comparing
    // the 2 used characters with the length of 4. It also accepts a minus sign and wraps the
    // result, hence the test of the first character. The upper limit matters where unsigned long
    // is wider than 32 bits.
    if (used == 0 || used != text.size() || value > 0xFFFFFFFFul || text[0] == '-')
        throw cString("\"" + text + "\" is not a whole number");
    return ULong(value);
}

String readFile(const String& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw cString("cannot read " + path);
    return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

PyroFrame frame(const String& text, const String& folder)
{
    PyroFrame f;
    if (text.compare(0, 5, "file:") == 0) {
        // The path is taken below the folder, or as written when the folder is empty.
        f.data = readFile(folder.empty() ? text.substr(5) : folder + "/" + text.substr(5));
        return f;
    }
    const Words parts = split(text, ':');
    if (parts.size() != 3 || parts[2].size() != 8)
        throw cString("a frame is <shape>:<size>:<RRGGBBAA> or file:<path>");
    // Eight digits are required above, so every channel is given. The shifts below move alpha from
    // the lowest byte to the highest, where draw() takes it from: FF8000C0 becomes C0FF8000.
    const ULong rgba = whole("0x" + parts[2]);
    f.data = PyroFrameArt::draw(parts[0], whole(parts[1]), rgba >> 8 | rgba << 24).file();
    return f;
}

// Reads every word from key to end as one key, in the order written. "0:1 0.5:0:step" gives a
// linear key of value 1 at time 0 and a step key of value 0 at time 0.5. A bare value leaves the
// time and kind as PyroKey sets them.
PyroCurve curve(Words::const_iterator key, Words::const_iterator end)
{
    PyroCurve c;
    for (; key != end; ++key) {
        const Words parts = split(*key, ':');
        PyroKey k;
        if (parts.size() == 1) {
            k.value = number(parts[0]);
        } else if (parts.size() == 2 || (parts.size() == 3 && parts[2] == "step")) {
            k.time = number(parts[0]);
            k.value = number(parts[1]);
            k.kind = parts.size() == 3 ? PYRO_KEY_STEP : PYRO_KEY_LINEAR;
        } else {
            throw cString("a key is <time>:<value>[:step] or <value>");
        }
        c.keys.push_back(k);
    }
    if (c.keys.empty())
        throw cString("a curve needs at least one key");
    return c;
}

class cParser {
public:
    cParser(const String& where) : folder(where) {}

    // Needs at least one word, which parse() ensures by skipping blank lines. An exception may
    // leave a half-filled entry in lib; parse() passes the error on and returns no library then.
    void line(const Words& w)
    {
        const String& verb = w[0];
        if (verb == "version") {
            need(w, 2);
            lib.version = whole(w[1]);
            if (lib.version < PYRO_VERSION_MIN || lib.version > PYRO_VERSION_MAX)
                throw cString("the version must be 0x24000 to 0x28000");
        } else if (verb == "image") {
            need(w, 4);
            PyroImage image;
            image.id = whole(w[1]);
            image.name = w[2];
            for (std::size_t i = 3; i < w.size(); ++i)
                image.frames.push_back(frame(w[i], folder));
            lib.images.push_back(image);
        } else if (verb == "emitter") {
            need(w, 2);
            lib.emitters.emplace_back();
            lib.emitters.back().name = w[1];
        } else if (verb == "layer") {
            need(w, 2);
            emitter().layers.emplace_back();
            PyroLayer& l = emitter().layers.back();
            l.name = w[1];
            for (std::size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "additive") {
                    l.additive = 1;
                } else if (w[i].compare(0, 6, "image=") == 0) {
                    l.hasImage = 1;
                    l.image.id = whole(w[i].substr(6));
                } else {
                    throw cString("unknown layer option \"" + w[i] + "\"");
                }
            }
        } else if (verb == "curve") {
            need(w, 3);
            // Must agree with the choice curveAt() makes, because the limit tested here is what
            // keeps the index inside the array picked there. Testing n before subtracting 1 also
            // keeps 0 from becoming index -1.
            const bool layer = !emitter().layers.empty();
            const ULong n = whole(w[1]);
            if (n < 1 || n > ULong(layer ? PYRO_LAYER_CURVES : PYRO_EMITTER_CURVES))
                throw cString("no curve " + w[1] + " here");
            curveAt(int(n) - 1) = curve(w.begin() + 2, w.end());
        } else {
            // Any other first word is looked up as a curve name, in the table of the current
            // target: "rate" is known before the emitter's first layer and unknown after it. With
            // no emitter yet, emitter() throws first, whatever the word is.
            const bool layer = !emitter().layers.empty();
            const std::map<String, int>& names = layer ? kLayerCurves : kEmitterCurves;
            const auto found = names.find(verb);
            if (found == names.end())
                throw cString("unknown line \"" + verb + "\"" + (layer ? " in a layer" : " in an emitter"));
            need(w, 2);
            curveAt(found->second) = curve(w.begin() + 1, w.end());
        }
    }

    PyroLibrary lib;

private:
    static void need(const Words& w, std::size_t count)
    {
        if (w.size() < count)
            throw cString("\"" + w[0] + "\" needs more values");
    }

    PyroEmitter& emitter()
    {
        if (lib.emitters.empty())
            throw cString("an emitter line must come first");
        return lib.emitters.back();
    }

    // Picks the last layer, or the emitter itself while it has no layers. The index is not checked
    // here, so callers must pass one that fits the chosen target.
    PyroCurve& curveAt(int index)
    {
        PyroEmitter& e = emitter();
        return e.layers.empty() ? e.curves[index] : e.layers.back().curves[index];
    }

    String folder;
};

} // namespace

PyroLibrary PyroDescription::parse(const String& text, const String& folder)
{
    cParser parser(folder);
    const Words lines = split(text, '\n');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        Words words{std::istream_iterator<String>(in), std::istream_iterator<String>()};
        // Only a line whose first word starts with # is a comment; a # further along is an
        // ordinary word.
        if (words.empty() || words[0][0] == '#')
            continue;
        try {
            parser.line(words);
        } catch (const cString& e) {
            // Skipped lines count too, so the number matches the text as an editor shows it.
            throw cString("line " + std::to_string(i + 1) + ": " + e);
        }
    }
    for (const PyroEmitter& e : parser.lib.emitters)
        for (const PyroLayer& l : e.layers) {
            // A layer without an image passes at once; one that names an image needs a matching id
            // among all the image lines.
            bool found = !l.hasImage;
            for (const PyroImage& i : parser.lib.images)
                found = found || i.id == l.image.id;
            if (!found)
                throw cString("layer " + l.name + " names image " + std::to_string(l.image.id) +
                              ", which no image line gives");
        }
    return parser.lib;
}

} // namespace PyroTools
