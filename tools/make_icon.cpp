/** @file make_icon.cpp Draws the game's icon, a city bus on a rounded tile, into PNG files at the sizes a
 * desktop asks for: make_icon <folder> <size>... writes <folder>/<size>x<size>/apps/kestrova.png. */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stb_image_write.h>
#include <string>
#include <vector>

#include "app/GameIcon.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <folder> <size>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "make_icon: a size from 8 to 1024, not \"%s\"\n", argv[i]);
            return 2;
        }
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = folder / name / "apps" / "kestrova.png";
        std::error_code failed;
        std::filesystem::create_directories(file.parent_path(), failed);
        const std::vector<unsigned char> pixels = kestrova::DrawGameIcon(size);
        if (failed || stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) == 0) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
