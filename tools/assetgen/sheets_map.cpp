// stub
#include "assetgen.h"
void gen_map_sheets() {}
