// Ending scene: the still picture that closes a stage set, and its viewer from the options.
#pragma once

#include <cstdint>

namespace ending {
extern int32_t scene_exit;
} // namespace ending

void ending_main();
void ending_init();
void ending_keys();
void ending_drow();
void ending_relese();
