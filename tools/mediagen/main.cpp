// Writes every data file of the game into the folder named on the command line and, when a list
// file is named too, the names of those files into it, one a line: the install takes the game's
// media by that list, never whatever else lies in the folder.
#include "tools/mediagen/assets.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> [<list of files written>]\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "mediagen: cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    mediagen::TextRenderer text;
    if (!text.ok()) {
        return 1;
    }
    mediagen::Output out(argv[1]);
    mediagen::MakeSky(out);
    mediagen::MakeRocks(out);
    mediagen::MakeShip(out, text);
    mediagen::MakeMarsShip(out);
    mediagen::MakeSatellite(out);
    mediagen::MakeStation(out, text);
    mediagen::MakeCockpit(out);
    mediagen::MakePhoto(out, text);
    mediagen::MakeSprites(out);
    mediagen::MakeHud(out);
    mediagen::MakeCaptions(out, text);
    mediagen::MakeFont(out, text);
    mediagen::MakeSounds(out);
    mediagen::MakeMusic(out);
    std::printf("mediagen: wrote %zu files to %s\n", out.written().size(), argv[1]);
    if (!out.ok())
        return 1;
    if (argc == 3) {
        std::ofstream list(argv[2], std::ios::trunc);
        for (const std::string &name : out.written())
            list << name << '\n';
        if (!list.flush()) {
            std::fprintf(stderr, "mediagen: cannot write the list %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
