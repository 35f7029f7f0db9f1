// Writes the seed corpora of the fuzz targets with the project's own writers:
// the image writers of the tests, the particle tools, the mesh and animation
// byte builders, and small documents in the forms the game reads.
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

fs::path corpus;

void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    fs::create_directories(corpus / target);
    std::ofstream(corpus / target / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string u32(ULong value)
{
    return ResourceBytes().word(value).bytes;
}

std::string wideCounted(const std::string& ascii)
{
    std::string bytes = u32(ULong(ascii.size()));
    for (char c : ascii)
        bytes += std::string{c, '\0'};
    return bytes;
}

std::string pack(const std::vector<std::pair<std::string, std::string>>& entries, bool deflated)
{
    const fs::path path = fs::temp_directory_path() / "vq-seed.pack";
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& entry : entries) {
        zip_fileinfo info = {};
        zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            deflated ? Z_DEFLATED : 0, deflated ? Z_BEST_COMPRESSION : 0);
        zipWriteInFileInZip(zip, entry.second.data(), unsigned(entry.second.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

std::string wavFile(unsigned bits, unsigned channels, unsigned frames)
{
    const unsigned block = bits / 8 * channels;
    std::string data;
    for (unsigned i = 0; i < frames * block; ++i)
        data.push_back(char(i * 37));
    ResourceBytes b;
    b.raw("RIFF").word(ULong(36 + data.size())).raw("WAVEfmt ").word(16);
    b.index(1).index(Engine::UInt16(channels)).word(22050).word(22050 * block).index(Engine::UInt16(block));
    b.index(Engine::UInt16(bits)).raw("data").word(ULong(data.size())).raw(data);
    return b.bytes;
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

    seed("pyro", "two.pyro",
         PyroTools::PyroWriter::save(PyroTools::PyroDescription::parse(
             "version 0x26000\nimage 3 sparks dot:8:ff804020\nimage 0x10 plain square:2:ffffffff\n"
             "emitter sparkle\nrate 0:1 2:0.5\nlayer core image=3 additive\nparticles 40\n"
             "life 0.5:1.5 1:2.5:step\ncurve 20 7\nlayer halo\nalpha 1 1:0\n",
             "")));

    ResourceBytes triangle;
    triangle.tag().word(0x102).word(3).word(3).tag();
    for (int v = 0; v < 3; ++v)
        triangle.real(Engine::Float(v)).real(1).real(0).real(0.5f).real(0.5f);
    triangle.tag().index(0).index(1).index(2).tag();
    seed("mesh", "triangle.mesh", triangle.bytes);
    ResourceBytes skinned;
    skinned.tag().word(0x111C).word(2).word(3).tag();
    for (int v = 0; v < 2; ++v) {
        skinned.real(0).real(0).real(0).real(0.5f).real(0.25f).real(0.25f);
        skinned.raw(std::string{char(0), char(1), char(0), char(0)});
        skinned.real(0).real(0).real(1).real(0).real(0);
    }
    skinned.tag().index(0).index(1).index(1).tag().word(2);
    skinned.matrix(Engine::identityMatrix()).matrix(Engine::identityMatrix()).tag();
    seed("mesh", "skinned.mesh", skinned.bytes);
    ResourceBytes animation;
    animation.tag().word(2).real(1.0f);
    for (int node = 0; node < 2; ++node) {
        animation.word(2).word(ULong(node - 1));
        animation.matrix(Engine::identityMatrix()).real(0).matrix(Engine::identityMatrix()).real(1);
        animation.tag();
    }
    seed("animation", "two.anim", animation.bytes);

    seed("xml_text", "copies.xml",
         "<root><templates><button w=\"1\" h=\"2\">text<label v=\"x\"/><icon/></button></templates>"
         "<ok copy=\"templates\\button\" h=\"5\"><label>own</label><icon remove=\"1\"/></ok>"
         "<far copy=\"lib.xml|styles/frame\"/></root>"
         + std::string(1, '\0') + "<lib><styles><frame border=\"2\"><corner r=\"3\"/></frame></styles></lib>");
    seed("xml_binary", "tree.bin",
         u32(1) + wideCounted("k") + wideCounted("v") + u32(2) + u32(1) + "a" + u32(0) + u32(0) + wideCounted("t")
             + u32(1) + "b" + u32(1) + wideCounted("x") + wideCounted("\xC3") + u32(0) + u32(0) + u32(0));
    seed("pack", "stored.pack", pack({{"sys/a.xml", "<a/>"}, {"dir/", ""}, {"b.txt", "stored bytes"}}, false));
    seed("pack", "deflated.pack", pack({{"t/x.xml", std::string(300, 'x')}, {"y.bin", "0123456789"}}, true));
    seed("atlas", "frames.atlas",
         "<atlas texture=\"textures/t.png\"><frame id=\"a\" rect=\"0 0 2 2\"/><frame id=\"b\" rect=\"2 0 4 2\"/></atlas>" + std::string(1, '\0')
             + pngFile(picture));
    seed("profile", "one.xml",
         "<?xml version=\"1.0\"?>\n<Profiles current=\"Ann\" next_id=\"2\">\n<profile name=\"Ann\" id=\"1\"/>\n"
         "</Profiles>\n"
         + std::string(1, '\0') + "<?xml version=\"1.0\"?>\n<profile><level v=\"3\"/></profile>\n");
    return 0;
}
