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
// The check of a config record just read from "save/config" (`bytes_read` bytes of it): the
// slots the file did not wholly hold, and every slot holding what no game writes (a selected or
// restored stage, stage set, key map entry, volume or record out of its range), take their
// defaults. Returns the number of slots changed; main_init_config says so when it is not 0.
int RepairGameFlag(int bytes_read);
