// Option scene: sound tests, the rope's look, picture viewer, totals.
#pragma once

#include <cstdint>

namespace option {
extern int32_t scene_exit;
} // namespace option

void option_main();
void option_init();
void option_keys();
void option_drow();
void option_relese();
