// The program's entry point.
#include "init.h"

int main(int argc, char** argv) {
    return actgame_main(argc, argv);
}
