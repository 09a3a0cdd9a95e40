// stub
#include "assetgen.h"
void gen_backdrops() {}
