// The scene manager and the common scene loop.
#pragma once

#include <cstdint>

// Runs scenes until g_scene names none (1 title, 2 action, 3 option, 4 ending, 5 logo).
void scenemanager();

// The common loop of every scene but the action scene: init, then per frame keys, draw (which
// ends with KeyInput), flip, frame wait and the system keys, then release.
void run_scene(void (*init)(), void (*keys)(), void (*drow)(), void (*relese)(),
               int32_t* scene_exit);

// One frame of the common loop after the scene's own keys and draw: flip, frame wait, system
// keys. Returns 0 when the user quits.
int scene_frame_end();
