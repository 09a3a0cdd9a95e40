// Program entry, start-up and shutdown.
#pragma once

// The whole program: video, palette, platform layer, config record, sounds, scenes, shutdown.
int actgame_main(int argc, char** argv);

void FunctionInit();
void main_init();
void main_init_config();
void ExitProgram();
// Writes the config record to "save/config", unless the file there could not be read at start
// (it is then kept); 0 on success.
int SaveConfig();

// Writes the config record's defaults of this build (the record is zeroed first).
void SetDefaultGameFlag();
