// Action scene driver. PLACEHOLDER until the real driver lands: leaves to the title at once.
#include "act.h"

#include "../function.h"
#include "../scene.h"

void act_init() { act::scene_exit = 1; }
void act_drow() {
    act::scene_exit = 0;
    g_scene = 1;
    KeyInput();
}
void act_relese() { ReleaseAllBitmaps(); }
void act_main() {
    act_init();
    while (act::scene_exit) {
        act_drow();
        FPSWait();
        if (!system_keys()) act::scene_exit = 0;
    }
    act_relese();
}
int act_step_frame() {
    act_drow();
    FPSWait();
    if (!system_keys()) act::scene_exit = 0;
    return act::scene_exit;
}
