// The file copy routine behind CopyFile and MoveFile, kept free of the DLL so it is tested
// natively.
#pragma once

#include <cstdint>

// Copies source to destination in 256-byte blocks. A destination that is a regular file or does
// not exist is written as a temporary file beside it and replaced by it once the copy is whole;
// one that exists and is no regular file (a device, a pipe) is written into and never removed.
// Returns 0, or -1 when a path is null, the source cannot be opened, the destination cannot be
// written, or a read or write fails; the destination is then left as it was (a device or pipe
// keeps what was written into it).
int32_t diskops_copy_file(const char* source, const char* destination);
