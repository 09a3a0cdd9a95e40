// stub
#include "assetgen.h"
void gen_snack_sheets() {}
