// Title scene: the hub.
#pragma once

#include <cstdint>

namespace title {
extern int32_t scene_exit;
} // namespace title

void title_main();
void title_init();
void title_keys();
void title_drow();
void title_relese();
