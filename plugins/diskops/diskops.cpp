// diskops.dll: the entry table and the six file and directory entries.
#include "diskops_copy.h"
#include "plugin_entry.h"

#include <windows.h>

namespace {

// argv[i] as a path; null when the host passed no vector or a null pointer. Each entry then
// gives its failure code (the directory entries their 0) without touching the file system.
const char* path_arg(PluginArgv argv, int32_t i) {
    return argv ? static_cast<const char*>(argv[i]) : nullptr;
}

} // namespace

// argv[0] the file. 0 removed, -1 not (missing, a directory, in use).
PLUGIN_ENTRY(fRemoveFile) {
    const char* path = path_arg(argv, 0);
    return path && DeleteFileA(path) ? 0 : -1;
}

// argv[0] the existing path, argv[1] the new one, possibly in another directory; fails when the
// new path exists.
PLUGIN_ENTRY(fRenameFile) {
    const char* from = path_arg(argv, 0);
    const char* to = path_arg(argv, 1);
    return from && to && MoveFileA(from, to) ? 0 : -1;
}

// argv[0] the source, argv[1] the destination. A failed copy, or one into a device or a pipe,
// leaves the source alone and gives -1; after a good copy into a regular file the result is that
// of removing the source, and the copy stays either way.
PLUGIN_ENTRY(fMoveFile) {
    return diskops_move_file(path_arg(argv, 0), path_arg(argv, 1));
}

PLUGIN_ENTRY(fCopyFile) {
    return diskops_copy_file(path_arg(argv, 0), path_arg(argv, 1));
}

// The directory entries report nothing: the outcome is ignored and the result is always 0.
PLUGIN_ENTRY(fMakeDir) {
    const char* path = path_arg(argv, 0);
    if (path) CreateDirectoryA(path, nullptr);
    return 0;
}

PLUGIN_ENTRY(fRemoveDir) {
    const char* path = path_arg(argv, 0);
    if (path) RemoveDirectoryA(path);
    return 0;
}

static const PluginEntry entry_table[] = {
    {"RemoveFile", fRemoveFile}, {"RenameFile", fRenameFile}, {"MoveFile", fMoveFile},
    {"CopyFile", fCopyFile},     {"MakeDir", fMakeDir},       {"RemoveDir", fRemoveDir},
    {nullptr, nullptr},
};

PLUGIN_INQUIRE(entry_table)
