// Save folders that cannot be written, for the tests of saving under faults: a folder the
// test's user may not write, a missing folder, a small full file system.
#pragma once

#include <functional>
#include <string>
#include <vector>

// None: nothing is faulted (the copy runs without root rights, see ExpectWithoutRoot).
enum class SaveFault { None, ReadOnly, Missing, Full };
const char* SaveFaultName(SaveFault fault);

// Failed checks of a body run under a fault, one message each.
typedef std::vector<std::string> Failures;
#define FAULT_CHECK(failures, cond, what)                                                          \
    do {                                                                                           \
        if (!(cond)) (failures)->push_back(std::string(what) + " (" #cond ")");                    \
    } while (0)

// Runs `body` in a fresh copy of the test process (a death test in the "threadsafe" style:
// the test is run again up to this call, in its own working directory) with `folder`, relative
// to the working directory, faulted:
// - ReadOnly: mode 0555; when the tests run as root the copy first hands its working
//   directory to uid and gid 65534 and drops its root rights and groups, so the mode applies;
// - Missing: removed;
// - Full: a 64 KB tmpfs mounted over it in a private mount namespace, holding copies of the
//   folder's files and filled to the last byte; where mounting is not allowed, files may grow
//   to 1000 bytes only (RLIMIT_FSIZE), so that every save into the folder fails half-way.
// The test fails with the body's failures.
void ExpectUnderSaveFault(SaveFault fault, const std::string& folder,
                          const std::function<void(Failures*)>& body);

// In the body of a Full fault: true when mounting was not allowed (a user without root rights,
// a chroot), so that the file-size limit makes every folder full, not only the faulted one.
bool SaveFaultFillsEveryFolder();

// Runs `body` as ExpectUnderSaveFault does, with nothing faulted, as a user without root rights
// (uid and gid 65534, no groups) when the tests run as root, so that file modes apply.
void ExpectWithoutRoot(const std::function<void(Failures*)>& body);

// What the program writes on its standard error from construction to Stop(), one string per
// line.
class StderrCapture {
  public:
    StderrCapture();
    ~StderrCapture();
    std::vector<std::string> Stop();

  private:
    int saved_ = -1;
};
