// The player's settings file: reading it with bounds, keeping the lines it does not know,
// writing it back atomically, and the bindings of keys and pad buttons it holds.
#include "settings.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "layer.h"
#include "notice.h"
#include "platform/screen.h"
#include "util_snd.h"

PlayerSettings g_settings;

namespace {

// ---- Names and values ------------------------------------------------------------------------

enum Name {
    N_MUSIC,
    N_EFFECTS,
    N_SCALE,
    N_FULLSCREEN,
    N_SNACK_ARROW,
    N_MINIMAP,
    N_KEY,                           // N_KEY + action: "key.up" to "key.pause"
    N_PAD = N_KEY + KEY_MAP_ACTIONS, // N_PAD + action: "pad.up" to "pad.pause"
    NAMES = N_PAD + KEY_MAP_ACTIONS
};
const char* const kNames[NAMES] = {
    "music",    "effects",  "scale",     "fullscreen", "snack_arrow", "minimap_in_play", "key.up",
    "key.down", "key.left", "key.right", "key.rope",   "key.jump",    "key.pause",       "pad.up",
    "pad.down", "pad.left", "pad.right", "pad.rope",   "pad.jump",    "pad.pause",
};
enum { SCALE_MAX = 16 };
static_assert(SCALE_MAX == platform::kMaxScale, "the file's scales are the window's");

// The file as read, and its lines: kept as they are (KEEP), a known name's (rewritten with its
// value where it stood), or damaged (left out when the file is written).
enum { KEEP = -1, DROP = -2 };
struct Line {
    int start, length;
    int name; // a Name, KEEP or DROP
};
char text[SETTINGS_FILE_BYTES + 2];
Line lines[SETTINGS_FILE_BYTES + 1];
int line_count;
bool may_write = true; // false: the file could not be read whole, or is no file
char path_of_file[256] = "save/settings.txt";

// The bindings the file names, each line apart (has_*: the line is there).
int32_t file_key[KEY_MAP_ACTIONS], file_pad[KEY_MAP_ACTIONS];
bool has_key[KEY_MAP_ACTIONS], has_pad[KEY_MAP_ACTIONS];

// The file as it would be written now, and as it was last read or written.
char out[SETTINGS_FILE_BYTES + 1];
int out_length;
char baseline[SETTINGS_FILE_BYTES + 1];
int baseline_length = -1;

int messages;       // damaged lines said in this reading
bool composed_long; // the last composition did not fit in SETTINGS_FILE_BYTES
bool long_said;     // and a save said so

void damaged(int line_no, const char* why) {
    if (++messages <= SETTINGS_MESSAGES)
        fprintf(stderr, "vok: %s line %d: %s: the line is ignored\n", path_of_file, line_no, why);
}

// A whole number of at most three digits, from lo to hi.
bool parse_number(const char* v, int lo, int hi, int* out_value) {
    const size_t n = strlen(v);
    if (n == 0 || n > 3 || strspn(v, "0123456789") != n) return false;
    const int x = atoi(v);
    if (x < lo || x > hi) return false;
    *out_value = x;
    return true;
}

bool parse_switch(const char* v, int* out_value) {
    static const char* const kOn[] = {"on", "1", "yes", "true"};
    static const char* const kOff[] = {"off", "0", "no", "false"};
    for (const char* w : kOn)
        if (strcmp(v, w) == 0) return *out_value = 1, true;
    for (const char* w : kOff)
        if (strcmp(v, w) == 0) return *out_value = 0, true;
    return false;
}

// A value for a name (lower case): true and `*value` when it is one the name takes.
bool parse_value(int name, const char* v, int32_t* value) {
    int x = 0;
    bool ok = false;
    if (name == N_MUSIC || name == N_EFFECTS) {
        ok = parse_number(v, 0, SOUND_LEVEL_STEPS, &x);
    } else if (name == N_SCALE) {
        ok = strcmp(v, "auto") == 0 ? (x = 0, true) : parse_number(v, 1, SCALE_MAX, &x);
    } else if (name == N_FULLSCREEN || name == N_SNACK_ARROW || name == N_MINIMAP) {
        ok = parse_switch(v, &x);
    } else if (name >= N_KEY && name < N_PAD) {
        if (strcmp(v, "none") == 0) {
            x = NO_INPUT;
            ok = true;
        } else {
            x = KeyNamed(v);
            ok = x != NO_INPUT && !KeyReserved(x);
        }
    } else if (name >= N_PAD && name < NAMES) {
        ok =
            strcmp(v, "none") == 0 ? (x = NO_INPUT, true) : parse_number(v, 0, PAD_BUTTONS - 1, &x);
    }
    if (ok) *value = x;
    return ok;
}

int* setting_word(int name) {
    switch (name) {
    case N_MUSIC:
        return &g_settings.music;
    case N_EFFECTS:
        return &g_settings.effects;
    case N_SCALE:
        return &g_settings.scale;
    case N_FULLSCREEN:
        return &g_settings.fullscreen;
    case N_SNACK_ARROW:
        return &g_settings.snack_arrow;
    case N_MINIMAP:
        return &g_settings.minimap_in_play;
    default:
        return nullptr;
    }
}

void write_value(int name, char* buf, size_t size) {
    if (int* w = setting_word(name)) {
        if (name == N_SCALE && *w == 0)
            snprintf(buf, size, "auto");
        else if (name == N_FULLSCREEN || name == N_SNACK_ARROW || name == N_MINIMAP)
            snprintf(buf, size, "%s", *w ? "on" : "off");
        else
            snprintf(buf, size, "%d", *w);
        return;
    }
    if (name >= N_KEY && name < N_PAD) {
        const char* k = KeyName(file_key[name - N_KEY]);
        snprintf(buf, size, "%s", k ? k : "none");
        return;
    }
    const int32_t pad = file_pad[name - N_PAD];
    if (pad == NO_INPUT)
        snprintf(buf, size, "none");
    else
        snprintf(buf, size, "%d", (int)pad);
}

bool line_is_written(int name) {
    if (name >= N_KEY && name < N_PAD) return has_key[name - N_KEY];
    if (name >= N_PAD && name < NAMES) return has_pad[name - N_PAD];
    return true;
}

// ---- Reading ---------------------------------------------------------------------------------

// One line, text[start, start + length), number line_no: what it is, and its value taken.
int read_line(int start, int length, int line_no, bool seen[NAMES]) {
    const char* p = text + start;
    if (length > SETTINGS_LINE_CHARS) {
        damaged(line_no, "longer than 200 characters");
        return DROP;
    }
    for (int i = 0; i < length; i++) {
        const unsigned char c = (unsigned char)p[i];
        if ((c < 32 && c != '\t') || c == 127) {
            damaged(line_no, "it holds a control character");
            return DROP;
        }
    }
    int b = 0, e = length;
    while (b < e && (p[b] == ' ' || p[b] == '\t')) b++;
    while (e > b && (p[e - 1] == ' ' || p[e - 1] == '\t')) e--;
    if (b == e || p[b] == '#') return KEEP; // blank lines and comments stay
    const char* eq = (const char*)memchr(p + b, '=', (size_t)(e - b));
    if (!eq) {
        damaged(line_no, "not \"name = value\"");
        return DROP;
    }
    char name[SETTINGS_LINE_CHARS + 1], value[SETTINGS_LINE_CHARS + 1];
    int ne = (int)(eq - p), vb = ne + 1;
    while (ne > b && (p[ne - 1] == ' ' || p[ne - 1] == '\t')) ne--;
    while (vb < e && (p[vb] == ' ' || p[vb] == '\t')) vb++;
    const int name_len = ne - b, value_len = e - vb;
    bool name_ok = name_len > 0;
    for (int i = 0; i < name_len; i++) {
        const unsigned char c = (unsigned char)tolower((unsigned char)p[b + i]);
        name_ok &= isalnum(c) || c == '_' || c == '.' || c == '-';
        name[i] = (char)c;
    }
    name[name_len < 0 ? 0 : name_len] = 0;
    if (!name_ok) {
        damaged(line_no, "not \"name = value\"");
        return DROP;
    }
    for (int i = 0; i < value_len; i++) value[i] = (char)tolower((unsigned char)p[vb + i]);
    value[value_len] = 0;
    int known = -1;
    for (int n = 0; n < NAMES; n++)
        if (strcmp(name, kNames[n]) == 0) known = n;
    if (known < 0) return KEEP; // another version's setting: kept as it is
    char why[SETTINGS_LINE_CHARS + 64];
    if (seen[known]) {
        snprintf(why, sizeof why, "%s is set on an earlier line", kNames[known]);
        damaged(line_no, why);
        return DROP;
    }
    int32_t v = 0;
    if (!parse_value(known, value, &v)) {
        snprintf(why, sizeof why, "\"%s\" is not a value of %s", value, kNames[known]);
        damaged(line_no, why);
        return DROP;
    }
    // An action's key or pad button that an earlier line gave another action.
    for (int a = 0; a < KEY_MAP_ACTIONS && v != NO_INPUT; a++) {
        const bool key_taken = known >= N_KEY && known < N_PAD && has_key[a] && file_key[a] == v;
        const bool pad_taken = known >= N_PAD && has_pad[a] && file_pad[a] == v;
        if (key_taken || pad_taken) {
            snprintf(why, sizeof why, "%s is already %s's", value, kNames[N_KEY + a] + 4);
            damaged(line_no, why);
            return DROP;
        }
    }
    seen[known] = true;
    if (int* w = setting_word(known)) {
        *w = v;
    } else if (known < N_PAD) {
        file_key[known - N_KEY] = v;
        has_key[known - N_KEY] = true;
    } else {
        file_pad[known - N_PAD] = v;
        has_pad[known - N_PAD] = true;
    }
    return known;
}

void compose();

void forget_file() {
    g_settings = PlayerSettings{};
    line_count = 0;
    messages = 0;
    long_said = false;
    may_write = true;
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        file_key[a] = file_pad[a] = NO_INPUT;
        has_key[a] = has_pad[a] = false;
    }
}

// ---- Writing ---------------------------------------------------------------------------------

void append(const char* s, int n) {
    if (out_length + n > SETTINGS_FILE_BYTES) {
        composed_long = true;
        return;
    }
    memcpy(out + out_length, s, (size_t)n);
    out_length += n;
}

void append_known(int name) {
    char value[64], line[128];
    write_value(name, value, sizeof value);
    const int n = snprintf(line, sizeof line, "%s = %s\n", kNames[name], value);
    append(line, n);
}

// The file as it would be written now: its lines in their order (a known name's with its value
// now), then the known names it lacks. When that does not fit in SETTINGS_FILE_BYTES,
// composed_long says so (and the file is not written: no kept line is ever left out).
void compose() {
    out_length = 0;
    composed_long = false;
    bool written[NAMES] = {};
    if (line_count == 0) {
        static const char kHead[] =
            "# vok: the player's settings, one \"name = value\" a line (README: Settings)\n";
        append(kHead, (int)sizeof kHead - 1);
    }
    for (int i = 0; i < line_count; i++) {
        const Line& l = lines[i];
        if (l.name == DROP) continue;
        if (l.name == KEEP) {
            append(text + l.start, l.length);
            append("\n", 1);
            continue;
        }
        if (!written[l.name] && line_is_written(l.name)) append_known(l.name);
        written[l.name] = true;
    }
    for (int n = 0; n < NAMES; n++)
        if (!written[n] && line_is_written(n)) append_known(n);
}

void keep_as_baseline() {
    compose();
    memcpy(baseline, out, (size_t)out_length);
    baseline_length = out_length;
}

// ---- Bindings --------------------------------------------------------------------------------

bool valid_action(int a) {
    return a >= 0 && a < KEY_MAP_ACTIONS;
}

// A key an action can have: named, and none of the game's own.
bool bindable_key(int32_t key) {
    return key >= 0 && key < KEY_CODES && KeyName(key) && !KeyReserved(key);
}

// The bindings of the key map, with the file's lines over them where `use_file`.
InputBindings derive(const int32_t slots[KEY_MAP_SLOTS], bool use_file) {
    InputBindings b;
    const int32_t* def = platform::DefaultKeyMap(platform::kTarget);
    auto key_taken = [&](int32_t key, int upto) {
        for (int a = 0; a < upto; a++)
            if (b.key[a] == key) return true;
        return false;
    };
    auto pad_taken = [&](int32_t pad, int upto) {
        for (int a = 0; a < upto; a++)
            if (b.pad[a] == pad) return true;
        return false;
    };
    // 1. The file's lines (already each other's distinct).
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        b.key[a] = use_file && has_key[a] ? file_key[a] : NO_INPUT;
        b.pad[a] = use_file && has_pad[a] ? file_pad[a] : NO_INPUT;
    }
    // 2. The rest from the fixed table, where no action has it yet.
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        if (!(use_file && has_key[a])) {
            const int32_t k = FixedKeyOf(slots[a]);
            if (bindable_key(k) && !key_taken(k, KEY_MAP_ACTIONS)) b.key[a] = k;
        }
        if (!(use_file && has_pad[a])) {
            const int32_t p = FixedPadOf(slots[a]);
            if (p != NO_INPUT && !pad_taken(p, KEY_MAP_ACTIONS)) b.pad[a] = p;
        }
    }
    // 3. An action left without a key takes its default one where that is free, else the
    // first free default key of the others.
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        if (b.key[a] != NO_INPUT || (use_file && has_key[a])) continue;
        for (int i = 0; i <= KEY_MAP_ACTIONS && b.key[a] == NO_INPUT; i++) {
            const int32_t k = FixedKeyOf(def[i == 0 ? a : i - 1]);
            if (bindable_key(k) && !key_taken(k, KEY_MAP_ACTIONS)) b.key[a] = k;
        }
    }
    return b;
}

// The bindings now become the file's every key and pad line, the key map follows them, and
// KeyInput uses them.
void take_bindings(const InputBindings& b) {
    g_settings.bindings = b;
    for (int a = 0; a < KEY_MAP_ACTIONS; a++) {
        file_key[a] = b.key[a];
        file_pad[a] = b.pad[a];
        has_key[a] = has_pad[a] = true;
    }
    settings_key_map(b, gameflag);
    if (comfort_on() && !platform::kHandheld) SetInputBindings(&g_settings.bindings);
}

} // namespace

// ---- Interface -------------------------------------------------------------------------------

void settings_reset() {
    forget_file();
    snprintf(path_of_file, sizeof path_of_file, "%s", kSettingsPath);
    g_settings.bindings = settings_bindings_of(platform::DefaultKeyMap(platform::kTarget));
    keep_as_baseline();
}

void settings_read(const char* path) {
    forget_file();
    snprintf(path_of_file, sizeof path_of_file, "%s", path);
    int got = LoadFileRead(path, text, SETTINGS_FILE_BYTES + 1);
    const int err = errno;
    if (got == LOAD_NOT_REGULAR) {
        may_write = false; // said where it was found
        got = 0;
    } else if (got < 0) {
        got = 0;
        if (err != ENOENT) {
            may_write = false;
            fprintf(stderr,
                    "vok: %s cannot be read (%s): it is kept as it is, and this session's "
                    "settings are not saved\n",
                    path, strerror(err));
            notice_post("SETTINGS.TXT CANNOT BE READ: NOT SAVED");
        }
    } else if (got > SETTINGS_FILE_BYTES) {
        // The lines wholly inside the bound are read; the file is the player's and is kept.
        may_write = false;
        got = SETTINGS_FILE_BYTES;
        while (got > 0 && text[got - 1] != '\n') got--;
        fprintf(stderr,
                "vok: %s is longer than %d bytes: only the lines within them are read, and "
                "it is not written over\n",
                path, SETTINGS_FILE_BYTES);
        notice_post("SETTINGS.TXT IS TOO LONG: NOT SAVED");
    }
    text[got] = 0;
    bool seen[NAMES] = {};
    int line_no = 0;
    for (int start = 0; start < got;) {
        int end = start;
        while (end < got && text[end] != '\n') end++;
        int length = end - start;
        if (length > 0 && text[start + length - 1] == '\r') length--; // a line ended by CR LF
        line_no++;
        lines[line_count++] = {start, length, read_line(start, length, line_no, seen)};
        start = end + 1;
    }
    if (messages > SETTINGS_MESSAGES)
        fprintf(stderr, "vok: %s: %d more damaged lines are ignored\n", path,
                messages - SETTINGS_MESSAGES);
    keep_as_baseline();
    platform::PreferWindow(g_settings.scale, g_settings.fullscreen != 0);
}

void settings_apply() {
    soundSetLevels(g_settings.music, g_settings.effects);
    g_layer_snack_arrow = g_settings.snack_arrow;
    g_layer_minimap_in_play = g_settings.minimap_in_play;
    g_settings.bindings = derive(gameflag, comfort_on());
    if (comfort_on() && !platform::kHandheld)
        SetInputBindings(&g_settings.bindings);
    else
        SetInputBindings(nullptr);
}

int settings_save() {
    if (!may_write) return -1;
    compose();
    if (out_length == baseline_length && memcmp(out, baseline, (size_t)out_length) == 0) return 0;
    if (composed_long) {
        // Written with its new values the file would pass the bound that a reading keeps to:
        // the player's file stays as it is, and this session's changes hold until the end.
        if (!long_said)
            fprintf(stderr,
                    "vok: %s would be longer than %d bytes with these settings: it is not "
                    "written over\n",
                    path_of_file, SETTINGS_FILE_BYTES);
        long_said = true;
        return -1;
    }
    if (SaveFile(path_of_file, out, out_length) != 0) return -1;
    memcpy(baseline, out, (size_t)out_length);
    baseline_length = out_length;
    return 0;
}

const char* settings_text(int* length) {
    compose();
    if (length) *length = out_length;
    if (composed_long) return nullptr;
    out[out_length < SETTINGS_FILE_BYTES ? out_length : SETTINGS_FILE_BYTES] = 0;
    return out;
}

void settings_set_levels(int music, int effects) {
    auto hold = [](int v) { return v < 0 ? 0 : v > SOUND_LEVEL_STEPS ? SOUND_LEVEL_STEPS : v; };
    g_settings.music = hold(music);
    g_settings.effects = hold(effects);
    soundSetLevels(g_settings.music, g_settings.effects);
    settings_save();
}

void settings_set_window(int scale, bool full) {
    g_settings.scale = scale < 0 ? 0 : scale > SCALE_MAX ? SCALE_MAX : scale;
    g_settings.fullscreen = full ? 1 : 0;
    platform::ApplyWindow(g_settings.scale, full);
    settings_save();
}

void settings_set_comforts(int snack_arrow, int minimap_in_play) {
    g_settings.snack_arrow = snack_arrow ? 1 : 0;
    g_settings.minimap_in_play = minimap_in_play ? 1 : 0;
    g_layer_snack_arrow = g_settings.snack_arrow;
    g_layer_minimap_in_play = g_settings.minimap_in_play;
    settings_save();
}

int settings_bind_key(int action, int key) {
    if (!valid_action(action) || !bindable_key(key)) return -2;
    InputBindings b = g_settings.bindings;
    int other = -1;
    for (int a = 0; a < KEY_MAP_ACTIONS; a++)
        if (a != action && b.key[a] == key) other = a;
    if (other >= 0) b.key[other] = b.key[action];
    b.key[action] = key;
    take_bindings(b);
    settings_save();
    return other;
}

int settings_bind_pad(int action, int pad) {
    if (!valid_action(action)) return -2;
    const bool stick_only = pad == NO_INPUT && action < 4;
    if (!stick_only && (pad < 0 || pad >= PAD_BUTTONS)) return -2;
    InputBindings b = g_settings.bindings;
    int other = -1;
    for (int a = 0; a < KEY_MAP_ACTIONS && pad != NO_INPUT; a++)
        if (a != action && b.pad[a] == pad) other = a;
    if (other >= 0) b.pad[other] = b.pad[action];
    b.pad[action] = pad;
    take_bindings(b);
    settings_save();
    return other;
}

void settings_keys_defaults() {
    const int32_t* def = platform::DefaultKeyMap(platform::kTarget);
    for (int i = 0; i < KEY_MAP_SLOTS; i++) gameflag[i] = def[i];
    take_bindings(settings_bindings_of(def));
    settings_save();
}

void settings_key_map(const InputBindings& b, int32_t slots[KEY_MAP_SLOTS]) {
    for (int a = CFG_KEY_ROPE; a <= CFG_KEY_MENU; a++) {
        const int index = b.pad[a] == NO_INPUT ? NO_INPUT : FixedIndexOfPad(b.pad[a]);
        // The volume buttons would change the volume whenever the action is used.
        if (index == NO_INPUT || index == BTN_VOLUP || index == BTN_VOLDOWN) continue;
        if (slots[a] == index) continue;
        int held_by = -1;
        for (int s = 0; s < KEY_MAP_SLOTS; s++)
            if (slots[s] == index) held_by = s;
        if (held_by >= 0) slots[held_by] = slots[a];
        slots[a] = index;
    }
}

InputBindings settings_bindings_of(const int32_t slots[KEY_MAP_SLOTS]) {
    return derive(slots, false);
}
