// Writes the seed corpora of the fuzz targets with the project's own writers:
// the image writers of the tests, the particle tools, the mesh and animation
// byte builders, small documents in the forms the game reads, scripts for the
// scripted TCP peer, and copies of files of the project's data.
//
//     fuzz_make_seeds <corpus folder>

#include "tools/pyro/PyroDescription.h"
#include "tools/pyro/PyroWriter.h"
#include "unit/support/MeshFiles.h"
#include "unit/support/ImageWriters.h"
#include "unit/support/PvrFiles.h"

#include <minizip/zip.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;
using namespace TestSupport;
using Engine::ULong;

namespace {

// Set once by main before the first seed is written; a relative path is taken from the working
// folder.
fs::path corpus;

// The file lands at corpus/target/name, so seed("image", "a.png", ...) fills image/a.png. A second
// seed with the same target and name replaces the first, which also lets the tool run again over
// an existing corpus; files it does not write stay as they are.
void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    // An output stream makes no folders, so the target's folder has to exist before the file is
    // opened. The temporary stream below closes at the end of its statement, leaving the file
    // complete when the function returns.
    fs::create_directories(corpus / target);
    std::ofstream(corpus / target / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string u32(ULong value)
{
    return ResourceBytes().word(value).bytes;
}

// Gives a character count followed by two bytes per character, low byte first: "k" becomes the
// count 1, then 6B 00. The input is widened byte by byte and not decoded, so a byte such as C3
// becomes the single unit 00C3.
std::string wideCounted(const std::string& ascii)
{
    std::string bytes = u32(ULong(ascii.size()));
    // The braces matter: they make a string of the two characters listed, while parentheses would
    // pick the constructor that takes a count and a fill character.
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

// Builds a zip archive from name and content pairs and returns its bytes. The archive is written
// to a temporary file by path, read back and removed; each call uses the same file name, so calls
// must follow one another.
std::string pack(const std::vector<std::pair<std::string, std::string>>& entries, bool deflated)
{
    const fs::path path = fs::temp_directory_path() / "vq-seed.pack";
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& entry : entries) {
        // Zeroed entry details carry no time of day, so the same entries give the same archive on
        // every run. Each entry is opened, written and closed before the next one starts.
        zip_fileinfo info = {};
        zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            deflated ? Z_DEFLATED : 0, deflated ? Z_BEST_COMPRESSION : 0);
        zipWriteInFileInZip(zip, entry.second.data(), unsigned(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, so the file can be read back only after
    // this.
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    // Without the extra parentheses around the first iterator this line would declare a function
    // instead of a string.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

// Builds an uncompressed PCM file at 22050 frames a second: a 44-byte header, then frames * block
// bytes of samples.
std::string wavFile(unsigned bits, unsigned channels, unsigned frames)
{
    // Bytes of one frame over all channels: 16 bits in stereo give 16 / 8 * 2 = 4, 8 bits in mono
    // give 1.
    const unsigned block = bits / 8 * channels;
    std::string data;
    // Steps of 37 wrap at 256 (0, 37, ... 222, then 259 - 256 = 3). As 37 is odd, the pattern
    // repeats only after 256 bytes.
    for (unsigned i = 0; i < frames * block; ++i)
        data.push_back(char(i * 37));
    ResourceBytes b;
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's head make 36, plus the samples. With 80 sample bytes it is 116 in a
    // file of 124.
    b.raw("RIFF").word(ULong(36 + data.size())).raw("WAVEfmt ").word(16);
    b.index(1).index(Engine::UInt16(channels)).word(22050).word(22050 * block).index(Engine::UInt16(block));
    b.index(Engine::UInt16(bits)).raw("data").word(ULong(data.size())).raw(data);
    return b.bytes;
}

// A file that cannot be opened gives an empty string, not an error, and seedShipped then writes an
// empty seed.
std::string shipped(const std::string& relative)
{
    std::ifstream in(fs::path(SHIPPED_DATA_DIR) / relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Keeps only the last part of the path: "ui/yesno.xml" for layout becomes layout/yesno.xml. Two
// shipped files with the same last part would overwrite each other within one target.
void seedShipped(const std::string& target, const std::string& relative)
{
    seed(target, fs::path(relative).filename().string(), shipped(relative));
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rules, one act of two stages, every table present.
const char* const kSmallBalance = R"(<Balance>
 <TimePack time="5"/><DefaultItem/><Hearts TimePerHeart="60" HeartsCount="5"/><BuyPacks TonusCost="3"/>
 <Acts count="1"><Act0 minDifficulty="1" rangeDifficulty="2" blockers="1" blockersPerDifficulty="0.5">
  <Stages count="2"><Stage0 needStars="10" crystals="2" winScores="100"/>
   <Stage1 needStars="20" crystals="0" lockedProbability="0.2" binded1Probability="0.2" binded2Probability="0.2" blockedProbability="0.2"/></Stages>
  <LevelStars normal="1" gold="3"/><LevelScores goldBonus="9"/>
  <Time><Row difficulty="0" bronze="60" silver="40" gold="20" start="90"/><Row difficulty="2" start="80"/></Time>
  <ItemScores><Crystal>5</Crystal><ForceCrystalWeight>0.5</ForceCrystalWeight><FreeMultiplier>1</FreeMultiplier><BlockedMultiplier>2</BlockedMultiplier>
   <Match><Level0><Up0>1</Up0></Level0><Level1><Up0>2</Up0><Up1>3</Up1></Level1><Level2><Up0>4</Up0></Level2></Match>
   <Blockers><Free>0</Free><Locked>1</Locked><Binded1>2</Binded1><Binded2>3</Binded2><Blocked>4</Blocked></Blockers>
   <LongMatch min="4" max="5"><Length4>1.5</Length4><Length5>2</Length5></LongMatch>
   <ComboMatch time="1" max="1"><Combo1>5</Combo1></ComboMatch></ItemScores>
  <MatchLength match="3" upgrade1="4" upgrade2="5"/></Act0></Acts>
 <Upgrades><Color0><Level0 MaxUpgrade="1"><Upgrade0 Price="5"/><Upgrade1 Price="9" NeedHouseCount="1"/></Level0><Level1><Upgrade0/></Level1><Level2><Upgrade0/></Level2></Color0>
  <Color1><Level0><Upgrade0/></Level0><Level1><Upgrade0/></Level1><Level2><Upgrade0/></Level2></Color1>
  <Color2><Level0><Upgrade0/></Level0><Level1><Upgrade0/></Level1><Level2><Upgrade0/></Level2></Color2>
  <Color3><Level0><Upgrade0/></Level0><Level1><Upgrade0/></Level1><Level2><Upgrade0/></Level2></Color3>
  <Color4><Level0><Upgrade0/></Level0><Level1><Upgrade0/></Level1><Level2><Upgrade0/></Level2></Color4>
  <Color5><Level0><Upgrade0/></Level0><Level1><Upgrade0/></Level1><Level2><Upgrade0/></Level2></Color5></Upgrades>
</Balance>
)";

// A player in the second act with earned stars, items and a level in progress.
const char* const kPlayerRecord = R"(<?xml version="1.0"?>
<Props>
<prop Name="gp_HeartsProgressValue" Val="0.5" Type="Float" />
<prop Name="gp_LastRandomStage" Val="-3" Type="Int" />
<prop Name="gp_CurrentAct" Val="1" Type="UInt" />
<prop Name="gp_CurrentStage" Val="4" Type="UInt" />
<prop Name="gp_HeartsCount" Val="2" Type="UInt" />
<prop Name="iu_ItemUpgrade_2_1" Val="2" Type="UInt" />
<prop Name="pi_Stars" Val="4000000000" Type="ULong" />
<prop Name="gp_EarnedStars" Val="250" Type="ULong" />
<prop Name="pi_Difficulty" Val="7" Type="ULong" />
<prop Name="gp_ActComplete_0" Val="1" Type="Bool" />
<prop Name="iu_ItemAvailable_3_0" Val="true" Type="Bool" />
<prop Name="pi_Name" Val="A&amp;B" Type="WString" />
<prop Name="v" Val="1,2" Type="Vector2" />
</Props>
)";

// A tree of every control the layout target makes, nested in plain views.
const char* const kViewTree = R"(<?xml version="1.0" encoding="UTF-8"?>
<Screen Visible="1" Enable="1">
 <Picture Picture="ui/frame.png" position="100,100" size="64,64" deep="1" color="80FF8080" Visible="1" Enable="1"/>
 <Border Picture="ui/frame.png" position="300,120" size="200,100" sliceTopLeft="8,8" sliceBottomRight="8,8"
   tileMiddle="1" tileTop="1" Visible="1" Enable="1"/>
 <Button Picture="ui/button.png" anim_columns="4" anim_rows="1" frames_count="4" frame_normal="0" frame_hover="1"
   position="400,350" size="140,44" deep="2" Visible="1" Enable="1">
  <Text Texture="fonts/body.png" Font="fonts/body.fnt" SpaceWidth="7" String="Go" Visible="1" Enable="1"/>
 </Button>
 <Group Visible="1" Enable="1">
  <Text Texture="fonts/body.png" Font="fonts/body.fnt" SpaceWidth="7" String="Title" position="400,40" deep="3"
    Visible="1" Enable="1"/>
  <Lines Texture="fonts/body.png" Font="fonts/body.fnt" SpaceWidth="7" String="one two three four five six"
    position="400,400" size="120,100" Interlinear="20" WrapText="1" Visible="1" Enable="1"/>
  <Edit Texture="fonts/body.png" Font="fonts/body.fnt" SpaceWidth="7" position="400,300" MaxLength="50"
    Visible="1" Enable="1"/>
 </Group>
 <Progress Picture="ui/frame.png" position="200,500" size="300,20" ProgressMaxValue="10" ProgressCurrentValue="4"
   Visible="1" Enable="1"/>
 <Radial Picture="ui/frame.png" position="600,500" size="64,64" angle_offset="90" clockwise="1" Max="1" Value="0.3"
   Visible="1" Enable="1"/>
 <Check Picture="ui/button.png" anim_columns="4" anim_rows="1" frames_count="4" position="700,100" size="40,40"
   Checked="1" Visible="1" Enable="1"/>
 <Back Visible="1" Enable="1"><Background><P Picture="ui/frame.png" position="50,50" size="10,10" Visible="1"/></Background></Back>
 <Scroll position="400,300" size="200,200" Visible="1" Enable="1"/>
</Screen>
)";

// The TCP peer's scripts: the set-up byte (connection test, retry, requests),
// then the outcome of each socket call and the bytes each receive delivers.
std::string peer(unsigned char setup, const std::string& script)
{
    // Built with a count of one, so that a set-up byte of zero is kept as a real byte of the
    // script.
    return std::string(1, char(setup)) + script;
}

// Delivers `bytes` in one receive.
std::string receive(const std::string& bytes)
{
    // The upper five bits hold the length less one and the lower three hold 4: two bytes give (1
    // << 3) | 4 = 0x0C, six give 0x2C. The length must be 1 to 32; 33 would wrap to the head of a
    // one-byte receive, and an empty string would get the head of 32 bytes.
    return std::string(1, char(((bytes.size() - 1) << 3) | 4)) + bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_make_seeds <corpus folder>\n";
        return 2;
    }
    corpus = argv[1];

    sPixels picture = solid(6, 4, 0xFF2040C0);
    // One half-transparent pixel among opaque ones, so the formats that keep alpha have more than
    // one value to store.
    picture.argb[5] = 0x80FFFFFF;
    seed("image", "a.png", pngFile(picture));
    seed("image", "a.jpg", jpegFile(picture, 75));
    seed("image", "a.tga", tgaFile(picture));
    seed("image", "a.bmp", bmpFile(picture));
    sJngOptions jpegAlpha;
    jpegAlpha.jpegAlpha = true;
    sJngOptions grey;
    grey.grey = true;
    grey.alphaDepth = 2;
    seed("jng", "png-alpha.jng", jngFile(picture));
    seed("jng", "jpeg-alpha.jng", jngFile(picture, jpegAlpha));
    seed("jng", "grey.jng", jngFile(picture, grey));
    // PVRTC 4 bits and 2 bits per pixel, and a 16-bit type, over blocks of zeros.
    for (ULong type : {0x18u, 0x19u, 0x13u})
        seed("pvr", "type" + std::to_string(type) + ".pvr", pvrHeader(type, 8, 8) + std::string(128, '\x55'));

    seed("wav", "mono8.wav", wavFile(8, 1, 40));
    seed("wav", "stereo16.wav", wavFile(16, 2, 20));

    // The text is parsed and saved again in the binary form. Layer core names image 3 by its
    // number, while no layer names image 0x10, and halo sets nothing but its alpha.
    seed("pyro", "two.pyro",
         PyroTools::PyroWriter::save(PyroTools::PyroDescription::parse(
             "version 0x26000\nimage 3 sparks dot:8:ff804020\nimage 0x10 plain square:2:ffffffff\n"
             "emitter sparkle\nrate 0:1 2:0.5\nlayer core image=3 additive\nparticles 40\n"
             "life 0.5:1.5 1:2.5:step\ncurve 20 7\nlayer halo\nalpha 1 1:0\n",
             "")));

    ResourceBytes triangle;
    // The second word counts the vertices and the third the indices, so they must match what
    // follows: three vertices of five numbers each, then the indices 0, 1 and 2.
    triangle.tag().word(0x102).word(3).word(3).tag();
    for (int v = 0; v < 3; ++v)
        triangle.real(Engine::Float(v)).real(1).real(0).real(0.5f).real(0.5f);
    triangle.tag().index(0).index(1).index(2).tag();
    seed("mesh", "triangle.mesh", triangle.bytes);
    ResourceBytes skinned;
    // Two vertices but three indices, so vertex 1 is used twice. Each vertex is longer than the
    // triangle's: weights that add up to 1 and four index bytes come between the position and the
    // rest.
    skinned.tag().word(0x111C).word(2).word(3).tag();
    for (int v = 0; v < 2; ++v) {
        skinned.real(0).real(0).real(0).real(0.5f).real(0.25f).real(0.25f);
        // Built from a list of characters because a plain literal would end at its first zero
        // byte. The values 0 and 1 stay below the count of two matrices written at the end.
        skinned.raw(std::string{char(0), char(1), char(0), char(0)});
        skinned.real(0).real(0).real(1).real(0).real(0);
    }
    skinned.tag().index(0).index(1).index(1).tag().word(2);
    skinned.matrix(Engine::identityMatrix()).matrix(Engine::identityMatrix()).tag();
    seed("mesh", "skinned.mesh", skinned.bytes);
    ResourceBytes animation;
    animation.tag().word(2).real(1.0f);
    for (int node = 0; node < 2; ++node) {
        // Two keys follow, each a matrix and then its number, 0 and 1. The second word is node -
        // 1: it wraps to the largest ULong for the first node and is 0 for the second, the node
        // before it.
        animation.word(2).word(ULong(node - 1));
        animation.matrix(Engine::identityMatrix()).real(0).matrix(Engine::identityMatrix()).real(1);
        animation.tag();
    }
    seed("animation", "two.anim", animation.bytes);

    // Two documents parted by a zero byte, which is added as a string of its own because a literal
    // would stop there. The first copies templates\button, changing h from 2 to 5, replacing the
    // label and removing the icon; its far copy names styles/frame, which the second document
    // holds.
    seed("xml_text", "copies.xml",
         "<root><templates><button w=\"1\" h=\"2\">text<label v=\"x\"/><icon/></button></templates>"
         "<ok copy=\"templates\\button\" h=\"5\"><label>own</label><icon remove=\"1\"/></ok>"
         "<far copy=\"lib.xml|styles/frame\"/></root>"
         + std::string(1, '\0') + "<lib><styles><frame border=\"2\"><corner r=\"3\"/></frame></styles></lib>");
    // Each node is an attribute count with its pairs, a child count with the children, then its
    // text; a child starts with its name. So the root has k="v" and two children, a with the text
    // "t" and b with one attribute, and the last zero is the root's empty text. Names take one
    // byte a character, the other strings two.
    seed("xml_binary", "tree.bin",
         u32(1) + wideCounted("k") + wideCounted("v") + u32(2) + u32(1) + "a" + u32(0) + u32(0) + wideCounted("t")
             + u32(1) + "b" + u32(1) + wideCounted("x") + wideCounted("\xC3") + u32(0) + u32(0) + u32(0));
    // Includes a folder entry without data beside two files kept uncompressed.
    seed("pack", "stored.pack", pack({{"sys/a.xml", "<a/>"}, {"dir/", ""}, {"b.txt", "stored bytes"}}, false));
    // One entry that shrinks greatly, 300 equal characters, and one too short and varied to gain
    // from deflating.
    seed("pack", "deflated.pack", pack({{"t/x.xml", std::string(300, 'x')}, {"y.bin", "0123456789"}}, true));
    // The XML and its picture are parted by a zero byte. Both frames lie inside the 6 by 4
    // picture.
    seed("atlas", "frames.atlas",
         "<atlas texture=\"textures/t.png\"><frame id=\"a\" rect=\"0 0 2 2\"/><frame id=\"b\" rect=\"2 0 4 2\"/></atlas>" + std::string(1, '\0')
             + pngFile(picture));
    // The list comes first, then the profile's own document after the zero byte. next_id is one
    // above the only id in use.
    seed("profile", "one.xml",
         "<?xml version=\"1.0\"?>\n<Profiles current=\"Ann\" next_id=\"2\">\n<profile name=\"Ann\" id=\"1\"/>\n"
         "</Profiles>\n"
         + std::string(1, '\0') + "<?xml version=\"1.0\"?>\n<profile><level v=\"3\"/></profile>\n");

    // Game documents and layouts.
    seedShipped("balance", "balance.xml");
    seed("balance", "small.xml", kSmallBalance);
    seed("player", "record.xml", kPlayerRecord);
    seed("player", "empty.xml", "<Props/>");
    seedShipped("effects", "effects/effects.xml");
    // Covers effects made from a particle file and from a picture, with a LiveTime of 0 and a
    // Flare that leaves out the size, color and time Glow gives.
    seed("effects", "small.xml",
         "<Effects><Spark pyro_file=\"particles/sparkle.pyro\" LiveTime=\"1\"/>"
         "<Glow Picture=\"textures/effects/highlight.png\" size=\"72,72\" color=\"6060FF\" ShowTime=\"0.2\"/>"
         "<Ab pyro_file=\"particles/fire.pyro\" LiveTime=\"0\"/><Flare Picture=\"textures/effects/highlight.png\"/>"
         "</Effects>");
    seedShipped("layout", "ui/yesno.xml");
    seedShipped("layout", "ui/newuser.xml");
    seed("layout", "tree.xml", kViewTree);

    // Deeper reads of the existing targets.
    seedShipped("pyro", "particles/sparkle.pyro");
    seedShipped("pyro", "particles/glow.pyro");
    seedShipped("strings", "sys/strings.xml");
    seed("image", "a.jng", jngFile(picture));
    seed("image", "type24.pvr", pvrHeader(0x18, 8, 8) + std::string(32, '\x55'));
    seed("frame_image", "a.tga", tgaFile(picture));
    seed("frame_image", "a.jng", jngFile(picture, jpegAlpha));
    // The picture lies outside the data folder, reached by going up from it, so this seed depends
    // on the tests folder standing beside the data.
    seed("frame_image", "checker.mng",
         fileBytes(fs::path(SHIPPED_DATA_DIR) / "../tests/unit/graphics/images/checker.mng"));

    // An answer to one request; a message between requests; the peer closing
    // inside a body; the connection reset; two requests with a test first.
    const std::string connected = std::string("\0\0\0\0", 4);
    // The message is split over two receives: the length 03 00 first, then the three bytes it
    // counts, a zero and "ok". The strings give their sizes because they hold zero bytes.
    seed("tcp", "answer.bin", peer(0x04, connected + "\0" + receive(std::string("\x03\0", 2)) + receive(std::string("\0ok", 3))));
    // The literal is cut before "abc" because those letters are hex digits and would be read as
    // part of the \x07 escape. The length 4 counts the byte 07 and the three letters.
    seed("tcp", "message.bin", peer(0x00, connected + receive(std::string("\x04\0\x07" "abc", 6))));
    // The length announces nine bytes, but only one arrives before the outcome 2 ends the script.
    seed("tcp", "closed.bin", peer(0x04, connected + receive(std::string("\x09\0\0", 3)) + "\x02"));
    seed("tcp", "reset.bin", peer(0x06, connected + "\x03\x03\x03"));
    // Here the whole message comes in one receive, with the length 2 counting a zero byte and "z",
    // and two more outcomes follow it.
    seed("tcp", "test.bin", peer(0x09, connected + receive(std::string("\x02\0\0z", 4)) + std::string("\x01\x02", 2)));
    return 0;
}
