// assetgen: writes the game's generated textures and sounds into a folder. Run by the build;
// the output is the same, byte for byte, on every run.
//   assetgen OUT_DIR [--stamp FILE]

#include "Faces.h"
#include "Icon.h"
#include "Output.h"
#include "ShopTextures.h"
#include "Sounds.h"
#include "Textures.h"

#include <cstdio>
#include <cstring>
#include <string>

// Parses the whole command line first, then passes one Output through the writers in turn and sums
// what it recorded for the closing report. Bad usage exits with 2 before anything is written, and
// a failed write exits with 1. The stamp comes last, so a failed writer leaves an existing stamp's
// time unchanged.
int main(int argc, char** argv) {
    std::string outDir, stamp;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: assetgen OUT_DIR [--stamp FILE]\n"
                        "Writes the generated textures (PNG) and sounds (WAV) under OUT_DIR; with --stamp,\n"
                        "touches FILE once every file is written.\n");
            return 0;
        }
        if (std::strcmp(argv[i], "--stamp") == 0) {
            // With "out --stamp", argc is 3 and i is 2, so 3 >= 3 reports the missing name.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: --stamp needs a file name\n");
                return 2;
            }
            // Stepping i here keeps the file name from being read as the output folder; a repeated
            // option replaces the earlier name.
            stamp = argv[++i];
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "assetgen: unknown option '%s' (try --help)\n", argv[i]);
            return 2;
        } else if (outDir.empty()) {
            outDir = argv[i];
        } else {
            std::fprintf(stderr, "assetgen: more than one output folder given ('%s')\n", argv[i]);
            return 2;
        }
    }
    if (outDir.empty()) {
        std::fprintf(stderr, "usage: assetgen OUT_DIR [--stamp FILE]\n");
        return 2;
    }

    assetgen::Output out(outDir);
    bool ok = assetgen::writeTextures(out);
    // The call stands left of && so an earlier failure cannot skip it, while ok still stays false.
    ok = assetgen::writeStadiumTextures(out) && ok;
    ok = assetgen::writeSounds(out) && ok;
    ok = assetgen::writeFaces(out) && ok;
    ok = assetgen::writeDressingRoomTextures(out) && assetgen::writeBallTextures(out) && ok;
    ok = assetgen::writeIcons(out) && ok;
    if (!ok) {
        std::fprintf(stderr, "assetgen: some files could not be written to %s\n", outDir.c_str());
        return 1;
    }
    size_t bytes = 0;
    for (const auto& w : out.written())
        bytes += w.bytes;
    // Megabytes are decimal: 2,500,000 bytes print as 2.5.
    std::printf("assetgen: %zu files, %.1f MB in %s\n", out.written().size(), double(bytes) / 1e6,
                outDir.c_str());
    if (!stamp.empty()) {
        FILE* f = std::fopen(stamp.c_str(), "w");
        // fclose is checked too, since buffered text may only fail when flushed.
        if (!f || std::fputs("done\n", f) < 0 || std::fclose(f) != 0) {
            std::fprintf(stderr, "assetgen: cannot write the stamp %s\n", stamp.c_str());
            return 1;
        }
    }
    return 0;
}
