// Test host checks of diskops.dll: every entry with its edge cases, in the current directory.
#include "host.h"

#include <cstdio>
#include <string>

namespace {

// Runs the six file and directory entries of the loaded DLL against real files and compares both
// the returned code and the resulting disk state. run_diskops fills this shared plugin first, and
// call1 and call2 then look an entry up in its table by name and pass it a vector of one or two
// paths. The groups work in the current directory with fixed file names, and a file left by one
// check is often the input of the next, so their order matters.
LoadedPlugin plugin;

// The path may be null, which null_arguments uses. The name must be in the table, because
// find_entry gives null for an unknown one and call_entry calls whatever it gets.
int32_t call1(const char* name, const char* a) {
    void* argv[] = {const_cast<char*>(a)};
    return call_entry(find_entry(plugin, name), argv);
}

int32_t call2(const char* name, const char* a, const char* b) {
    void* argv[] = {const_cast<char*>(a), const_cast<char*>(b)};
    return call_entry(find_entry(plugin, name), argv);
}

// Mode "wb" truncates, so a name can be reused with shorter contents and nothing of the earlier
// bytes remains.
void write_file(const char* path, const std::string& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    if (!f) check(false, "set-up file written", "%s", path);
}

// The file's bytes, or "<missing>" when it cannot be opened.
std::string read_file(const char* path) {
    // The marker string lets one comparison prove both existence and contents: an empty file gives
    // "", which differs from "<missing>".
    FILE* f = std::fopen(path, "rb");
    if (!f) return "<missing>";
    std::string s;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) s.append(block, n);
    std::fclose(f);
    return s;
}

bool is_file(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    // The failure value has every bit set, the directory bit included, so it must be ruled out
    // before a bit is tested; in is_dir a missing path would otherwise pass as a directory.
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_dir(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string bytes_of(size_t n) {
    std::string s(n, '\0');
    // i * 7 alone repeats every 256 bytes, since 7 * 256 is a multiple of 256; adding i / 256
    // shifts each block by one. Index 1 gives 7 and index 257 gives 1799 + 1 = 1800, which masks
    // to 8, so a block that is repeated or dropped shows up in the comparison.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return s;
}

void remove_file() {
    check(call1("RemoveFile", "missing.txt") == -1, "RemoveFile of a missing file gives -1");
    write_file("gone.txt", "x");
    check(call1("RemoveFile", "gone.txt") == 0 && !is_file("gone.txt"),
          "RemoveFile removes a file");
    CreateDirectoryA("adir", nullptr);
    // The directory is empty, so its contents are not what prevents the removal.
    check(call1("RemoveFile", "adir") == -1 && is_dir("adir"),
          "RemoveFile of a directory gives -1 and keeps it");
    RemoveDirectoryA("adir");
}

void rename_file() {
    write_file("r1.txt", "one");
    check(call2("RenameFile", "r1.txt", "r2.txt") == 0 && !is_file("r1.txt") &&
              read_file("r2.txt") == "one",
          "RenameFile renames");
    // r2.txt is left over from the rename above. The two files hold different text, so an
    // overwrite or a swap would be seen in one of the reads.
    write_file("r3.txt", "three");
    check(call2("RenameFile", "r2.txt", "r3.txt") == -1 && read_file("r2.txt") == "one" &&
              read_file("r3.txt") == "three",
          "RenameFile onto an existing path gives -1 and changes nothing");
    CreateDirectoryA("rdir", nullptr);
    check(call2("RenameFile", "r2.txt", "rdir\\r2.txt") == 0 && !is_file("r2.txt") &&
              read_file("rdir\\r2.txt") == "one",
          "RenameFile moves into another directory");
    check(call2("RenameFile", "missing.txt", "r9.txt") == -1 && !is_file("r9.txt"),
          "RenameFile of a missing file gives -1");
}

void copy_file() {
    // These are the empty file, a single byte, exactly one 256-byte block, one byte more, and
    // 70001 = 273 * 256 + 113, a long run that ends in a partial block.
    const size_t sizes[] = {0, 1, 256, 257, 70001};
    for (size_t n : sizes) {
        const std::string bytes = bytes_of(n);
        write_file("c_src.bin", bytes);
        const int32_t r = call2("CopyFile", "c_src.bin", "c_dst.bin");
        char name[80];
        std::snprintf(name, sizeof name, "CopyFile copies %u bytes", static_cast<unsigned>(n));
        // For size 0 the read must give "" and not "<missing>", so the copy has to create the
        // destination even with nothing to write. The source is read back as well, to show that it
        // is unchanged.
        check(r == 0 && read_file("c_dst.bin") == bytes && read_file("c_src.bin") == bytes, name,
              "result %d", r);
    }
    // From here on c_src.bin holds these five bytes; the self-copy checks below and the held-file
    // check in copy_keeps_destination use it. Copied over 3000 bytes it must leave exactly five,
    // with no old tail.
    write_file("c_src.bin", "short");
    write_file("c_old.bin", bytes_of(3000));
    check(call2("CopyFile", "c_src.bin", "c_old.bin") == 0 && read_file("c_old.bin") == "short",
          "CopyFile onto an existing file replaces it");
    write_file("c_keep.bin", "keep");
    check(call2("CopyFile", "missing.bin", "c_keep.bin") == -1 && read_file("c_keep.bin") == "keep",
          "CopyFile of a missing source gives -1 and keeps the destination");
    // The directory nodir must not exist: this check, move_file and directories all use it as a
    // parent that makes the operation fail.
    check(call2("CopyFile", "c_src.bin", "nodir\\c.bin") == -1 && !is_dir("nodir"),
          "CopyFile to an unopenable destination gives -1");
    CreateDirectoryA("c_dir", nullptr);
    check(call2("CopyFile", "c_dir", "c_fromdir.bin") == -1 && !is_file("c_fromdir.bin"),
          "CopyFile of a directory gives -1");
    check(call2("CopyFile", "c_src.bin", "c_src.bin") == -1 && read_file("c_src.bin") == "short",
          "CopyFile onto itself gives -1 and keeps the data");
    // Windows file names ignore case and ".\\" names the current directory, so this is the same
    // file although the two strings differ; comparing the path text alone would not notice it.
    check(call2("CopyFile", "c_src.bin", ".\\C_SRC.BIN") == -1 && read_file("c_src.bin") == "short",
          "CopyFile onto another spelling of itself gives -1");
}

// No temporary file of a copy is left in the folder (the current one by default). Looked up
// through the wide-character call, which takes a folder longer than the ANSI path limit.
bool no_temporaries(const std::string& folder = "") {
    const std::string pattern = folder + "*.tmp*";
    wchar_t wide[1024];
    if (!MultiByteToWideChar(CP_ACP, 0, pattern.c_str(), -1, wide, 1024)) return false;
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(wide, &found);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD e = GetLastError();
        if (e == ERROR_FILE_NOT_FOUND) return true;
        report("  cannot look into '%s': error %lu", folder.c_str(), e);
        return false;
    }
    FindClose(h);
    report("  left over in '%s': %ls", folder.c_str(), found.cFileName);
    return false;
}

// True when the path opens and is no file on a disk (a device).
bool is_device(const char* path) {
    HANDLE h = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    return type != FILE_TYPE_DISK;
}

// A copy goes to a temporary file that replaces the destination only once it is whole, so a
// copy that fails part-way leaves an existing destination as it was; a device is written into.
void copy_keeps_destination() {
    write_file("k_src.bin", bytes_of(70001));
    write_file("k_old.bin", "old contents");
    // A source that opens but cannot be read (the memory file of the Unix process under Wine).
    const int32_t r = call2("CopyFile", "Z:\\proc\\self\\mem", "k_old.bin");
    check(r == -1 && read_file("k_old.bin") == "old contents" && no_temporaries(),
          "CopyFile whose reads fail gives -1 and keeps the old destination", "result %d", r);

    // Held open by another program that lets it be written but not deleted: written into.
    write_file("k_held.bin", "held");
    HANDLE held = CreateFileA("k_held.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const int32_t h = call2("CopyFile", "c_src.bin", "k_held.bin");
    CloseHandle(held);
    check(h == 0 && read_file("k_held.bin") == read_file("c_src.bin") && no_temporaries(),
          "CopyFile onto a file held open without delete sharing gives 0", "result %d", h);

    check(call2("CopyFile", "k_src.bin", "NUL") == 0 && no_temporaries(),
          "CopyFile into the NUL device gives 0");
    check(call2("MoveFile", "k_src.bin", "NUL") == -1 && read_file("k_src.bin") == bytes_of(70001),
          "MoveFile into the NUL device gives -1 and keeps the source");
    check(call2("CopyFile", "k_src.bin", "k_new.bin") == 0 &&
              read_file("k_new.bin") == bytes_of(70001) && no_temporaries(),
          "CopyFile to a new file leaves no temporary file");
}

// A null vector or path gives the entry's failure code (the directory entries their 0) and
// touches nothing.
void null_arguments() {
    const char* const files[] = {"RemoveFile", "RenameFile", "MoveFile", "CopyFile"};
    for (const char* name : files) {
        char what[80];
        std::snprintf(what, sizeof what, "%s with a null vector gives -1", name);
        check(call_entry(find_entry(plugin, name), nullptr) == -1, what);
        std::snprintf(what, sizeof what, "%s with null paths gives -1", name);
        // RemoveFile gets a vector of two nulls here although call1 gives it one path elsewhere;
        // its path is the first element, which is null either way.
        check(call2(name, nullptr, nullptr) == -1, what);
    }
    write_file("n_src.bin", "x");
    check(call2("CopyFile", "n_src.bin", nullptr) == -1 && read_file("n_src.bin") == "x",
          "CopyFile to a null destination gives -1");
    check(call2("MoveFile", "n_src.bin", nullptr) == -1 && read_file("n_src.bin") == "x",
          "MoveFile to a null destination gives -1 and keeps the source");
    check(call2("RenameFile", "n_src.bin", nullptr) == -1 && read_file("n_src.bin") == "x",
          "RenameFile to a null name gives -1");
    check(call2("CopyFile", nullptr, "n_dst.bin") == -1 && !is_file("n_dst.bin"),
          "CopyFile from a null source gives -1");
    // Zero is also what these two give on success, so this shows only that the null is survived
    // and which code comes back.
    for (const char* name : {"MakeDir", "RemoveDir"}) {
        char what[80];
        std::snprintf(what, sizeof what, "%s with a null vector or path gives 0", name);
        check(call_entry(find_entry(plugin, name), nullptr) == 0 && call1(name, nullptr) == 0,
              what);
    }
}

// The faults the plug-in stage prepares in the scratch folder before this host starts: the
// folder "full" is a 64 KB file system filled to the last byte, holding "old.bin" ("old
// contents"); "full" and "null" in the folder "nodes" are device nodes of the stage's own that
// refuse every write and take every write; kLongFolder, 255 bytes, leaves no room in the
// Windows path length for a temporary name beside a file of one letter.
const std::string kLongFolder = std::string(200, 'x') + "\\" + std::string(54, 'y');

void prepared_faults() {
    const bool ready = read_file("full\\old.bin") == "old contents" && is_device("nodes\\full") &&
                       is_device("nodes\\null") && is_dir(kLongFolder.c_str());
    check(ready, "the full disk, the device nodes and the long folder are prepared");
    if (!ready) return;

    // A copy of 10, 4096 or 70,000 bytes onto an existing file of a full disk fails and keeps
    // the old file (the two smaller ones fail only when the stream's buffer is flushed, and the
    // C runtime's fclose hides that); a move keeps its source. The same sizes into a device that
    // refuses every write fail too; into one that takes them, the copy gives 0 and the move -1.
    const size_t sizes[] = {10, 4096, 70000};
    for (size_t n : sizes) {
        const std::string bytes = bytes_of(n);
        write_file("f_src.bin", bytes);
        char what[120];
        std::snprintf(what, sizeof what, "%u bytes onto a full disk: CopyFile and MoveFile give -1",
                      static_cast<unsigned>(n));
        const int32_t c = call2("CopyFile", "f_src.bin", "full\\old.bin");
        const int32_t m = call2("MoveFile", "f_src.bin", "full\\old.bin");
        check(c == -1 && m == -1 && read_file("full\\old.bin") == "old contents" &&
                  read_file("f_src.bin") == bytes && no_temporaries("full\\"),
              what, "copy %d, move %d, old file '%.20s'", c, m, read_file("full\\old.bin").c_str());

        std::snprintf(what, sizeof what,
                      "%u bytes into a device that refuses writes: -1, the source kept",
                      static_cast<unsigned>(n));
        const int32_t cf = call2("CopyFile", "f_src.bin", "nodes\\full");
        const int32_t mf = call2("MoveFile", "f_src.bin", "nodes\\full");
        check(cf == -1 && mf == -1 && read_file("f_src.bin") == bytes && is_device("nodes\\full"),
              what, "copy %d, move %d", cf, mf);

        std::snprintf(what, sizeof what,
                      "%u bytes into a device that takes them: copy 0, move -1, the source kept",
                      static_cast<unsigned>(n));
        const int32_t cn = call2("CopyFile", "f_src.bin", "nodes\\null");
        const int32_t mn = call2("MoveFile", "f_src.bin", "nodes\\null");
        check(cn == 0 && mn == -1 && read_file("f_src.bin") == bytes && is_device("nodes\\null"),
              what, "copy %d, move %d", cn, mn);
    }
    check(no_temporaries("nodes\\"), "no temporary file beside the device nodes");

    // Names at the length limit. A name of 255 bytes: the temporary file takes a short name
    // beside it. A file of one letter in the 255-byte folder: no temporary name fits in the
    // path length, and the copy is written in place. Both give 0 and leave no temporary file.
    const std::string long_name(255, 'n');
    const std::string in_long_folder = kLongFolder + "\\a";
    for (const std::string& name : {long_name, in_long_folder}) {
        const std::string folder = name == long_name ? "" : kLongFolder + "\\";
        write_file(name.c_str(), "old");
        write_file("l_src.bin", bytes_of(70000));
        char what[120];
        std::snprintf(what, sizeof what, "CopyFile onto a file whose path is %u bytes long gives 0",
                      static_cast<unsigned>(name.size()));
        const int32_t r = call2("CopyFile", "l_src.bin", name.c_str());
        check(r == 0 && read_file(name.c_str()) == bytes_of(70000) && no_temporaries(folder), what,
              "result %d", r);
        std::snprintf(what, sizeof what,
                      "MoveFile onto a file whose path is %u bytes long gives 0 and moves",
                      static_cast<unsigned>(name.size()));
        write_file("l_src.bin", "moved");
        const int32_t m = call2("MoveFile", "l_src.bin", name.c_str());
        check(m == 0 && read_file(name.c_str()) == "moved" && !is_file("l_src.bin") &&
                  no_temporaries(folder),
              what, "result %d", m);
    }
}

void move_file() {
    write_file("m_src.bin", bytes_of(600));
    check(call2("MoveFile", "m_src.bin", "m_dst.bin") == 0 && !is_file("m_src.bin") &&
              read_file("m_dst.bin") == bytes_of(600),
          "MoveFile moves");
    // m_dst.bin is the result of the first move and serves as the source here and in the self-move
    // below, so each failure has to leave its 600 bytes intact.
    check(call2("MoveFile", "m_dst.bin", "nodir\\m.bin") == -1 &&
              read_file("m_dst.bin") == bytes_of(600),
          "MoveFile to an uncreatable destination gives -1 and keeps the source");
    check(call2("MoveFile", "missing.bin", "m_none.bin") == -1 && !is_file("m_none.bin"),
          "MoveFile of a missing source gives -1");
    check(call2("MoveFile", "m_dst.bin", "m_dst.bin") == -1 &&
              read_file("m_dst.bin") == bytes_of(600),
          "MoveFile onto itself gives -1 and keeps the file");
    // A source held open without delete sharing cannot be removed: the copy stays in place.
    write_file("m_held.bin", "held");
    // Read sharing lets the copying half of the move succeed, while the absent delete sharing
    // blocks the removal of the source. That gives -1 with both files present.
    HANDLE held = CreateFileA("m_held.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    check(held != INVALID_HANDLE_VALUE, "held source opened");
    const int32_t r = call2("MoveFile", "m_held.bin", "m_copy.bin");
    CloseHandle(held);
    check(r == -1 && read_file("m_held.bin") == "held" && read_file("m_copy.bin") == "held",
          "MoveFile whose source cannot be removed gives -1 and keeps the copy", "result %d", r);
}

void directories() {
    check(call1("MakeDir", "d_new") == 0 && is_dir("d_new"), "MakeDir makes a directory");
    // This file is a marker for two checks: it shows that a second MakeDir leaves the directory
    // alone, and it keeps the directory non-empty for the first RemoveDir.
    write_file("d_new\\inside.txt", "in");
    check(call1("MakeDir", "d_new") == 0 && read_file("d_new\\inside.txt") == "in",
          "MakeDir on an existing directory gives 0 and changes nothing");
    // The return value cannot tell failure from success here, so the disk state has to be looked
    // at.
    check(call1("MakeDir", "nodir\\sub") == 0 && !is_dir("nodir"),
          "MakeDir that fails still gives 0");
    check(call1("RemoveDir", "d_new") == 0 && read_file("d_new\\inside.txt") == "in",
          "RemoveDir on a non-empty directory gives 0 and changes nothing");
    DeleteFileA("d_new\\inside.txt");
    check(call1("RemoveDir", "d_new") == 0 && !is_dir("d_new"),
          "RemoveDir removes an empty directory");
    check(call1("RemoveDir", "d_missing") == 0, "RemoveDir of a missing directory gives 0");
}

} // namespace

int run_diskops(const char* dll) {
    const char* const names[] = {"RemoveFile", "RenameFile", "MoveFile",
                                 "CopyFile",   "MakeDir",    "RemoveDir"};
    const char* const exports[] = {"fRemoveFile", "fRenameFile", "fMoveFile",
                                   "fCopyFile",   "fMakeDir",    "fRemoveDir"};
    if (!load_plugin(dll, names, exports, 6, &plugin)) return finish();
    remove_file();
    rename_file();
    copy_file();
    copy_keeps_destination();
    move_file();
    prepared_faults();
    directories();
    null_arguments();
    return finish();
}
