// The families of generated content; each writes its files through save_bmp or the audio writers.
#pragma once

// Pictures.
void gen_palette_picture(); // image/color.bmp
void gen_player_sheets();   // image/player/*
void gen_map_sheets();      // image/map/*
void gen_snack_sheets();    // image/enm/*
void gen_ui_sheets();       // image/sys/*
void gen_title_pictures();  // image/a_logo.bmp, image/title/*
void gen_backdrops();       // image/bak/*, image/end/*, image/option/*
void gen_layer_sheets();    // image/sys/layer_*: the pictures of the player's layer

// Sounds.
void gen_effects(); // sound/se/*.wav
void gen_music();   // sound/bgm/*.ogg
