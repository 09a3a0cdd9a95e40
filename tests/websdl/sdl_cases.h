// The cases that compare the page's SDL 1.2 (game/platform/web/) with the real SDL 1.2: each
// makes the same calls through whichever SDL it is linked with and writes what came out as
// text, so that the two programs' texts must be equal line for line.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct SdlCase {
    std::string name;
    std::function<void(std::string* out)> run;
};

// Every case; content_dir (may be empty) is a game folder whose image/ tree is read too.
std::vector<SdlCase> SdlCases(const std::string& content_dir);

// The cases' output in the form the reference program writes and the test reads back:
// "== name" on a line, then the case's text.
std::string RunSdlCases(const std::vector<SdlCase>& cases);
