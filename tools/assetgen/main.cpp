// assetgen OUTPUT_DIR: writes every picture (image/) and sound (sound/) of the game, nothing else.
// assetgen --icons GAME_DIR OUTPUT_DIR: the desktop icons, from pictures written by a first run.
#include "assetgen.h"
#include "canvas.h"
#include "icons.h"
#include "palette.h"

#include <cstdio>
#include <string>
#include <thread>

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--icons") return gen_icons(argv[2], argv[3]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen OUTPUT_DIR\n");
        return 2;
    }
    output_begin(argv[1]);
    palette_build();

    // The music is the slow part; it runs beside the pictures. Each family writes its own files,
    // so the output does not depend on the order in which the two threads finish.
    std::thread music(gen_music);
    gen_palette_picture();
    gen_player_sheets();
    gen_map_sheets();
    gen_snack_sheets();
    gen_ui_sheets();
    gen_title_pictures();
    gen_backdrops();
    gen_layer_sheets();
    gen_effects();
    music.join();

    if (!output_ok()) {
        std::fprintf(stderr, "assetgen: could not write every file under %s\n", argv[1]);
        return 1;
    }
    std::printf("assetgen: %zu files written under %s\n", output_files().size(), argv[1]);
    return 0;
}
