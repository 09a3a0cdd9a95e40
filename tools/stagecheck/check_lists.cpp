// The two data files the checks read: the known failures, and the verbs each chapter brings.
#include <set>
#include <sstream>

#include "moves.h"
#include "stagecheck.h"

namespace {

// These must match the strings the checks put in CheckResult::check, or a listed failure could
// never be matched. The verb checks are missing because is_check accepts them by their form.
const char* const kChecks[] = {"rope", "own-room", "other-room", "route", "copy", "name", "curve"};
// "pass" is left out on purpose of the format: a line can only expect a failure.
const char* const kOutcomes[] = {"cleared",   "open",        "short",     "unused",
                                 "elsewhere", "near",        "duplicate", "case",
                                 "uncleared", "unconfirmed", "easier",    "last"};

bool is_check(const std::string& c) {
    for (const char* k : kChecks)
        if (c == k) return true;
    uint32_t verbs = 0;
    // Accepts one verb in VerbNames' own spelling, the form check_stage builds. The last test
    // refuses several at once: bits 6 & 5 leave 4, not 0.
    return c.compare(0, 5, "verb:") == 0 && ParseVerbs(c.substr(5), &verbs) &&
           VerbNames(verbs) == c.substr(5) && (verbs & (verbs - 1)) == 0;
}

bool is_outcome(const std::string& o) {
    for (const char* k : kOutcomes)
        if (o == k) return true;
    return false;
}

// "1-12" to set 1, stage 12 (stages 1..50 of sets 0..2).
bool parse_label(const std::string& s, int32_t* set, int32_t* n) {
    size_t dash = s.find('-');
    // The dash test comes first, so an empty string is refused before s[0] is read. The lengths
    // leave one or two digits for the stage.
    if (dash != 1 || s[0] < '0' || s[0] > '2' || s.size() < 3 || s.size() > 4) return false;
    const std::string num = s.substr(2);
    // Digits only, so stoi cannot throw. A leading zero is refused because "1-05" would never
    // equal the "1-5" that stage_label prints.
    if (num.find_first_not_of("0123456789") != std::string::npos || num[0] == '0') return false;
    *set = s[0] - '0';
    *n = std::stoi(num);
    // Both outputs are already written when this fails, so callers may use them only after true.
    return *n >= 1 && *n <= MAX_STAGE;
}

// The line without its comment, split at blanks.
std::vector<std::string> words_of(const std::string& line, std::string* rest_after_three) {
    // Without a '#' find gives npos and the whole line stays.
    std::string l = line.substr(0, line.find('#'));
    std::vector<std::string> w;
    std::istringstream in(l);
    std::string t;
    while (in >> t) w.push_back(t);
    if (rest_after_three) {
        // The reason: everything after the third word, blanks inside kept.
        size_t pos = 0;
        // Each round skips blanks and then a word. In "1-12 rope cleared the updrafts" pos goes 4,
        // 9, 17, and the reason starts after that.
        for (int k = 0; k < 3 && pos != std::string::npos; k++) {
            pos = l.find_first_not_of(" \t", pos);
            pos = pos == std::string::npos ? pos : l.find_first_of(" \t", pos);
        }
        std::string r = pos == std::string::npos ? "" : l.substr(pos);
        // The carriage return is trimmed too, so a file with CRLF line ends gives the same reason.
        size_t b = r.find_first_not_of(" \t\r"), e = r.find_last_not_of(" \t\r");
        *rest_after_three = b == std::string::npos ? "" : r.substr(b, e - b + 1);
    }
    return w;
}

} // namespace

// Also the key of the chapter verbs and part of the cache and replay file names, so a change of
// form must reach parse_label as well.
std::string stage_label(int32_t set, int32_t n) {
    return std::to_string(set) + "-" + std::to_string(n);
}

int32_t known_failures_parse(const std::string& text, std::vector<KnownFailure>* out,
                             std::string* err) {
    out->clear();
    std::istringstream in(text);
    std::string line;
    std::set<std::pair<std::string, std::string>> seen;
    // Blank and comment lines are counted too, so the number kept is the one an editor shows.
    for (int32_t no = 1; std::getline(in, line); no++) {
        std::string reason;
        std::vector<std::string> w = words_of(line, &reason);
        if (w.empty()) continue;
        KnownFailure k;
        k.line = no;
        // The fourth word makes a reason compulsory.
        if (w.size() < 4 || !parse_label(w[0], &k.set, &k.n) || !is_check(w[1]) ||
            !is_outcome(w[2])) {
            *err = "line " + std::to_string(no) +
                   ": expected 'SET-N CHECK OUTCOME reason', e.g. '1-12 rope cleared the "
                   "updrafts carry the player up'";
            return -1;
        }
        k.check = w[1];
        k.outcome = w[2];
        k.reason = reason;
        // The outcome is not part of the key: a stage has at most one line per check, so
        // known_failures_judge finds at most one match.
        if (!seen.insert({w[0], k.check}).second) {
            *err = "line " + std::to_string(no) + ": " + w[0] + " " + k.check + " is listed twice";
            return -1;
        }
        out->push_back(k);
    }
    return 0;
}

// Returns an empty string when the result agrees with the list, otherwise the complaint to show.
std::string known_failures_judge(const CheckResult& r, const std::vector<KnownFailure>& known) {
    const KnownFailure* k = nullptr;
    for (const KnownFailure& f : known)
        if (f.set == r.set && f.n == r.n && f.check == r.check) k = &f;
    const std::string where = stage_label(r.set, r.n) + " " + r.check;
    const std::string replay = r.replay.empty() ? "" : " (replay: " + r.replay + ")";
    if (r.outcome == "pass") {
        // A pass that is still listed is a complaint too, which keeps stale lines from hiding a
        // later failure.
        if (!k) return "";
        return where + ": passes now (" + r.detail + "), but known-failures.txt line " +
               std::to_string(k->line) + " lists it as " + k->outcome + ": take the line off";
    }
    if (!k)
        return where + ": " + r.outcome + ": " + r.detail + replay +
               "; mend the stage, or list it in known-failures.txt";
    // A listed failure covers only its own outcome: a check listed as "open" that turns "cleared"
    // is still reported.
    if (k->outcome != r.outcome)
        return where + ": " + r.outcome + ": " + r.detail + replay + "; known-failures.txt line " +
               std::to_string(k->line) + " expects " + k->outcome;
    return "";
}

// Keyed by the label as written, which parse_label holds to stage_label's form, so check_stage can
// look it up. On an error out keeps the lines read before it.
int32_t chapter_verbs_parse(const std::string& text, std::map<std::string, uint32_t>* out,
                            std::string* err) {
    out->clear();
    std::istringstream in(text);
    std::string line;
    for (int32_t no = 1; std::getline(in, line); no++) {
        std::vector<std::string> w = words_of(line, nullptr);
        if (w.empty()) continue;
        int32_t set = 0, n = 0;
        uint32_t verbs = 0;
        // The verbs must be one word: a blank after a comma makes a third word, and the line is
        // refused.
        if (w.size() != 2 || !parse_label(w[0], &set, &n) || !ParseVerbs(w[1], &verbs)) {
            *err = "line " + std::to_string(no) +
                   ": expected 'SET-N VERB[,VERB]' with verbs among rope, jumpoff, diagonal, "
                   "swing, jump";
            return -1;
        }
        if (out->count(w[0])) {
            *err = "line " + std::to_string(no) + ": " + w[0] + " is listed twice";
            return -1;
        }
        (*out)[w[0]] = verbs;
    }
    return 0;
}
