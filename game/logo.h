// Logo scene: the first picture after start-up.
#pragma once

#include <cstdint>

namespace logo {
extern int32_t scene_exit;
extern int32_t demo; // frames drawn since the scene began
} // namespace logo

void logo_main();
void logo_init();
void logo_keys();
void logo_drow();
void logo_relese();
