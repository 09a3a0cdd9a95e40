// The file copy routine behind CopyFile and MoveFile, kept free of the DLL so it is tested
// natively.
#pragma once

#include <cstdint>

// Copies source to destination in 256-byte blocks (destination created or truncated).
// Returns 0, or -1 when the source cannot be opened, the destination cannot be opened (it is then
// left as it was), or a read or write fails (the partial destination is then removed).
int32_t diskops_copy_file(const char* source, const char* destination);
