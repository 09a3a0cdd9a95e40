// The file copy routine behind CopyFile and MoveFile, kept free of the DLL so it is tested
// natively.
#pragma once

#include <cstdint>

// Copies source to destination in 256-byte blocks. A destination that is a regular file or does
// not exist is written as a temporary file beside it and replaced by it once the copy is whole
// and on the disk; where no temporary file can be made beside it (a folder that takes no new
// file, a name at the length limit) it is written in place, as long as the disk has room for the
// whole copy. One that exists and is no regular file (a device, a pipe) is written into and
// never removed. Returns 0, or -1 when a path is null, the source cannot be opened, the
// destination cannot be written, or a read, a write or a flush fails; the destination is then
// left as it was (a device or pipe keeps what was written into it).
int32_t diskops_copy_file(const char* source, const char* destination);

// Copies source to destination as above and then removes the source, but only when the
// destination is now a regular file holding every byte copied: a failed copy, or a copy into a
// device or a pipe, keeps the source and gives -1. Otherwise the result is that of removing the
// source (0, or -1 with the copy left in place).
int32_t diskops_move_file(const char* source, const char* destination);
