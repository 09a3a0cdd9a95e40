#!/usr/bin/env bash
# Cross-builds the three plug-in DLLs and tests them: exports, imports and calling convention, the
# test host under Wine, the askline dialog under Xvfb with real key presses, and a bounded libFuzzer
# run of the matcher. On a machine whose kernel cannot execute 32-bit x86 code the Wine part cannot
# run at all: it is skipped with one line saying so, and everything else still runs.
# Usage: plugins/run-tests.sh BUILD_DIR      (ends with "N passed, M failed"; non-zero on failure)
set -u

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
BUILD=$(cd "$1" && pwd)
WIN="$BUILD/win32"
LOGS="$BUILD/logs"
mkdir -p "$LOGS"

source "$ROOT/plugins/i386-probe.sh"

PASSED=0
FAILED=0
SKIPPED=""
pass() { PASSED=$((PASSED + 1)); echo "ok $1"; }
fail() { FAILED=$((FAILED + 1)); echo "FAIL $1"; }
finish() {
    [ -n "$SKIPPED" ] && echo "$SKIPPED"
    echo "$PASSED passed, $FAILED failed"
    [ "$FAILED" -eq 0 ] && [ "$PASSED" -gt 0 ]
    exit $?
}

# Wine: a private prefix inside the build tree, no debug output, no Mono or Gecko installers.
# The console checks need no display; the dialog checks get their own X server below.
unset DISPLAY
export WINEPREFIX="$BUILD/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
XVFB_PID=""
# Stops the prefix's processes and waits for the server, which writes the registry files as it ends.
stop_wine() { timeout 20 wineserver -k > /dev/null 2>&1; timeout 20 wineserver -w > /dev/null 2>&1; }
cleanup() {
    if command -v wineserver > /dev/null; then timeout 20 wineserver -k > /dev/null 2>&1; fi
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2> /dev/null
        wait "$XVFB_PID" 2> /dev/null
    fi
}
trap cleanup EXIT

# Runs the test host under Wine, bounded: wine_host SECONDS OUT_FILE ARGS... (stdout and stderr
# go to files; wine's output is never piped into another program).
wine_host() {
    local seconds=$1 out=$2 try rc
    shift 2
    for try in 1 2; do
        timeout -k 5 "$seconds" wine "$WIN/plughost.exe" "$@" > "$out" 2> "$out.err"
        rc=$?
        # Wine now and then dies of a signal, or hangs until the timeout, while a process shuts
        # down, after the host has printed its closing count with nothing failed: that run is
        # kept as OUT.crashed and played once more. A crash or hang before the count, or a
        # second one, counts as it is.
        if [ "$try" -eq 1 ] && { [ "$rc" -gt 128 ] || [ "$rc" -eq 124 ]; } &&
            tr -d '\r' < "$out" | grep -E '^[0-9]+ passed, 0 failed$' > /dev/null; then
            cp "$out" "$out.crashed"
            echo "   wine: plughost.exe $1 did not end cleanly after its last check (exit $rc), run again"
            stop_wine
            continue
        fi
        break
    done
    return "$rc"
}

# Adds the host's own closing "N passed, M failed" line to the totals and shows its failures.
count_host() {
    local out=$1 what=$2 rc=$3 line
    line=$(tr -d '\r' < "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -1)
    tr -d '\r' < "$out" | grep '^FAIL' | sed "s/^/  [$what] /"
    if [ -z "$line" ]; then
        fail "$what: the host ended without its count (exit $rc, see $out)"
        return
    fi
    local p=${line%% passed*} f=${line#*passed, }
    f=${f%% failed}
    PASSED=$((PASSED + p))
    FAILED=$((FAILED + f))
    echo "   [$what] host: $line"
    if [ "$f" -eq 0 ] && [ "$rc" -ne 0 ]; then fail "$what: host exit code $rc"; fi
}

# 1. The cross build.
if timeout 240 cmake -S "$ROOT/plugins" -B "$WIN" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-i686.cmake" \
    > "$LOGS/configure.log" 2>&1 &&
    timeout 240 cmake --build "$WIN" -j "$(nproc)" > "$LOGS/build.log" 2>&1; then
    if grep -q 'warning:' "$LOGS/build.log"; then
        grep 'warning:' "$LOGS/build.log"
        fail "cross build has warnings"
    else
        pass "cross build"
    fi
else
    tail -30 "$LOGS/configure.log" "$LOGS/build.log"
    fail "cross build (see $LOGS)"
    finish
fi

# 2. Exports (undecorated, exactly these) and imports (Windows itself, no compiler runtime DLL).
# The export names in the output of objdump -p, sorted, each followed by a space. A row of the
# name table is "[   1] IsWildcmp" (binutils 2.40, Debian 12) or "[   1] +base[   2]  0001
# IsWildcmp" (2.44, Debian 13): the name is its last field.
export_names() {
    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' "$1" |
        awk '/^[[:space:]]*\[ *[0-9]+\] / { print $NF }' | sort | tr '\n' ' '
}
# Both formats are read, whichever one this machine's objdump prints: wildcmp.dll's tables as
# the two releases print them.
for table in "$ROOT"/plugins/tests/exports-binutils-*.txt; do
    names=$(export_names "$table")
    [ "$names" = "InquireFunction IsWildcmp " ] && pass "export table of $(basename "$table") read" ||
        fail "export table of $(basename "$table") read as '$names'"
done
check_pe() {
    local dll=$1 want_exports=$2 want_imports=$3 dump="$LOGS/$1.objdump" exports imports
    i686-w64-mingw32-objdump -p "$WIN/$dll" > "$dump" 2>&1
    exports=$(export_names "$dump")
    imports=$(sed -n 's/^\s*DLL Name: //p' "$dump" | sort | tr '\n' ' ')
    [ "$exports" = "$want_exports" ] && pass "$dll exports $exports" ||
        fail "$dll exports '$exports', expected '$want_exports'"
    [ "$imports" = "$want_imports" ] && pass "$dll imports $imports" ||
        fail "$dll imports '$imports', expected '$want_imports'"
}
check_pe wildcmp.dll "InquireFunction IsWildcmp " "KERNEL32.dll msvcrt.dll "
check_pe diskops.dll "InquireFunction fCopyFile fMakeDir fMoveFile fRemoveDir fRemoveFile fRenameFile " \
    "KERNEL32.dll msvcrt.dll "
check_pe askline.dll "GetEditBox InquireFunction " "KERNEL32.dll USER32.dll msvcrt.dll "
check_pe askline_nores.dll "GetEditBox InquireFunction " "KERNEL32.dll USER32.dll msvcrt.dll "

# Calling convention of every export, read from the code: a C entry is the symbol _NAME (a
# __stdcall one would be _NAME@N) and its returns pop nothing ("ret", never "ret $N"), so the
# caller removes the argument.
check_cdecl() {
    local dll=$1 name code rets bad
    shift
    for name in "$@"; do
        code="$LOGS/$dll.$name.s"
        # objdump may run on into the next (local) function: keep the first one only.
        i686-w64-mingw32-objdump -d --disassemble="_$name" "$WIN/$dll" 2>&1 |
            awk '/^[0-9a-f]+ <.*>:$/ { n++ } n <= 1' > "$code"
        rets=$(grep -cE '\sret\s*$' "$code")
        bad=$(grep -E '\sret\s+\$|\sret[lw]' "$code" | head -1)
        if [ "$rets" -gt 0 ] && [ -z "$bad" ]; then
            pass "$dll $name returns as a C function ($rets ret)"
        else
            fail "$dll $name: not a C entry (rets $rets${bad:+, '$bad'}; see $code)"
        fi
    done
}
check_cdecl wildcmp.dll InquireFunction IsWildcmp
check_cdecl diskops.dll InquireFunction fCopyFile fMakeDir fMoveFile fRemoveDir fRemoveFile fRenameFile
check_cdecl askline.dll InquireFunction GetEditBox

# 3. The fuzz target, built with clang and run for a bounded time.
run_fuzz() {
    local dir="$BUILD/fuzz" seconds=${FUZZ_SECONDS:-20}
    mkdir -p "$dir/corpus"
    if ! timeout 120 clang++ -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
        -fno-sanitize-recover=undefined -I"$ROOT/plugins/wildcmp" \
        "$ROOT/plugins/fuzz/wildcmp_fuzz.cpp" "$ROOT/plugins/wildcmp/wildcmp_core.cpp" \
        -o "$dir/wildcmp_fuzz" > "$LOGS/fuzz-build.log" 2>&1; then
        fail "fuzz target build (see $LOGS/fuzz-build.log)"
        return
    fi
    pass "fuzz target build"
    (cd "$dir" && timeout -k 5 $((seconds + 60)) ./wildcmp_fuzz -max_total_time="$seconds" -timeout=5 \
        -rss_limit_mb=2048 -print_final_stats=1 -dict="$ROOT/plugins/fuzz/wildcmp.dict" \
        -artifact_prefix="$dir/" corpus "$ROOT/plugins/fuzz/seeds" > "$LOGS/fuzz.log" 2>&1)
    local rc=$? runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$LOGS/fuzz.log")
    if [ $rc -eq 0 ] && [ -n "$runs" ]; then
        pass "fuzz run: $runs inputs in ${seconds} s, nothing found"
    else
        grep -E 'ERROR|SUMMARY|runtime error' "$LOGS/fuzz.log" | head -5
        fail "fuzz run (exit $rc, see $LOGS/fuzz.log)"
    fi
}

# 4. Wine: the prefix is made once, with the X11 driver told not to wait for a window manager
#    (without one, a dialog takes about two seconds to close after OK).
if ! command -v wine > /dev/null; then
    fail "wine is not installed (wine, wine32:i386)"
    run_fuzz
    finish
fi
# Wine runs 32-bit DLLs only through its 32-bit loader, which a kernel without 32-bit x86
# execution refuses; only that exact refusal skips the Wine part.
I386=$(i386_can_execute "$ROOT/plugins/tests/i386-exit42.hex" "$BUILD/i386-exit42")
case "$I386" in
    yes) pass "this machine executes 32-bit x86 code" ;;
    no)
        SKIPPED="wine: skipped, this machine cannot execute 32-bit x86 code"
        run_fuzz
        finish
        ;;
    *) echo "note: the 32-bit probe gave '${I386#unknown: }'; running the Wine part anyway" ;;
esac
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout -k 5 180 wine wineboot --init > "$LOGS/wineboot.log" 2>&1
    stop_wine
fi
if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2> /dev/null; then
    timeout -k 5 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
        > "$LOGS/wine-reg.log" 2>&1
    stop_wine
fi
if [ -f "$WINEPREFIX/system.reg" ] && grep -q '"Managed"="N"' "$WINEPREFIX/user.reg"; then
    pass "wine prefix ready"
else
    fail "wine prefix (see $LOGS/wineboot.log, $LOGS/wine-reg.log)"
fi

# 5. The test host with wildcmp, diskops (in a fresh scratch directory) and askline's resource.
(cd "$WIN" && wine_host 60 "$LOGS/host-wildcmp.out" wildcmp wildcmp.dll)
count_host "$LOGS/host-wildcmp.out" "wildcmp under wine" $?

# The faults the diskops host expects in its scratch folder, all of them inside it (as root):
# device nodes of our own that refuse every write (as the full device does) and take every
# write (as the null device does), a folder whose 255-byte path leaves no room for a temporary
# name, and "full", a 64 KB file system filled to the last byte. That one is mounted in a mount
# namespace of the host's own, which ends with it, and the prefix's server is started inside it
# so that it sees the mount.
SCRATCH="$BUILD/scratch"
rm -rf "$SCRATCH"
mkdir -p "$SCRATCH/full" "$SCRATCH/nodes" "$SCRATCH/$(printf 'x%.0s' $(seq 200))/$(printf 'y%.0s' $(seq 54))"
if ! mknod "$SCRATCH/nodes/full" c 1 7 || ! mknod "$SCRATCH/nodes/null" c 1 3; then
    fail "diskops: device nodes cannot be made in $SCRATCH (root is needed)"
fi
diskops_host() {
    if ! mount -t tmpfs -o size=64k,mode=0755 vok-full "$SCRATCH/full" ||
        ! printf 'old contents' > "$SCRATCH/full/old.bin"; then
        echo "cannot mount a small file system on $SCRATCH/full" > "$LOGS/host-diskops.out"
        return 1
    fi
    yes filler | head -c 100000 > "$SCRATCH/full/filler" 2> /dev/null
    (cd "$SCRATCH" && wine_host 60 "$LOGS/host-diskops.out" diskops "$WIN/diskops.dll")
    local rc=$?
    stop_wine
    return $rc
}
export -f diskops_host wine_host stop_wine
export SCRATCH LOGS WIN
stop_wine
unshare --mount --propagation private bash -c diskops_host
count_host "$LOGS/host-diskops.out" "diskops under wine" $?
[ -c "$SCRATCH/nodes/full" ] && [ -c "$SCRATCH/nodes/null" ] &&
    pass "diskops: the device nodes are still device nodes" ||
    fail "diskops: a device node was removed or replaced ($(ls -l "$SCRATCH/nodes" | tr '\n' ' '))"

(cd "$WIN" && wine_host 60 "$LOGS/host-resource.out" askline-resource askline.dll present)
count_host "$LOGS/host-resource.out" "askline dialog resource" $?
(cd "$WIN" && wine_host 60 "$LOGS/host-noresource.out" askline-resource askline_nores.dll absent)
count_host "$LOGS/host-noresource.out" "askline copy without resource" $?

# 6. askline end to end: a virtual X server, a Japanese locale (code page 932), real key presses.
#    The console runs above leave the prefix's desktop process running without a display, and
#    windows would go to it: stop the prefix's processes first.
CAPTION='^エディット☆ボックス$'
LOCALES="$BUILD/locale"

start_xvfb() {
    local n
    for n in $(shuf -i 100-399 -n 10); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
        Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset > "$LOGS/xvfb.log" 2>&1 &
        XVFB_PID=$!
        local i
        for i in $(seq 100); do
            [ -S "/tmp/.X11-unix/X$n" ] && DISPLAY=":$n" timeout 5 xdotool getdisplaygeometry > /dev/null 2>&1 &&
                {
                    export DISPLAY=":$n"
                    return 0
                }
            kill -0 "$XVFB_PID" 2> /dev/null || break
            sleep 0.05
        done
        kill "$XVFB_PID" 2> /dev/null
        wait "$XVFB_PID" 2> /dev/null
        XVFB_PID=""
    done
    return 1
}

# Polls (every 50 ms, at most SECONDS) until FILE holds a line matching the extended regex.
wait_line() {
    local file=$1 regex=$2 seconds=$3 i
    for ((i = 0; i < seconds * 20; i++)); do
        tr -d '\r' < "$file" 2> /dev/null | grep -qE -- "$regex" && return 0
        sleep 0.05
    done
    return 1
}

# The first line of FILE matching the regex, without the CR of the Windows console.
line_of() { tr -d '\r' < "$1" | grep -E -- "$2" | head -1; }

# What the host's watcher saw of dialog N, without the OK button's screen position.
dialog_seen() {
    local line
    line=$(line_of "$1" "^dialog $2: ")
    line=${line#dialog $2: }
    printf '%s' "${line%|ok=*}"
}

# Polls for the visible dialog by its caption; sets W.
wait_dialog() {
    local i
    W=""
    for ((i = 0; i < $1 * 20; i++)); do
        W=$(timeout 5 xdotool search --onlyvisible --name "$CAPTION" 2> /dev/null | head -1)
        [ -n "$W" ] && return 0
        sleep 0.05
    done
    return 1
}

key() { timeout 10 xdotool key --delay 50 "$@"; }

askline_e2e() {
    local out="$LOGS/host-askline.out" host line want
    (cd "$WIN" && exec env LOCPATH="$LOCALES" LC_ALL=ja_JP.UTF-8 timeout -k 5 90 wine plughost.exe \
        askline askline.dll "Name please:" "名前は？" "Escape keeps me open" "Long answer" \
        > "$out" 2> "$out.err") &
    host=$!

    # Call 1: the prompt is shown, the answer typed and confirmed with Enter.
    if ! wait_dialog 20; then
        fail "askline: no dialog captioned エディット☆ボックス within 20 s"
        kill "$host" 2> /dev/null
        return
    fi
    pass "askline: dialog found by its caption"
    if wait_line "$out" '^dialog 1: ' 5 && [ "$(dialog_seen "$out" 1)" = "caption=エディット☆ボックス|label=Name please:|focus=edit|autohscroll=1" ]; then
        pass "askline: prompt shown, focus in the edit field"
    else
        fail "askline: dialog 1 shows '$(dialog_seen "$out" 1)'"
    fi
    timeout 10 xdotool windowfocus --sync "$W"
    timeout 20 xdotool type --delay 20 'hello world 123'
    key Return
    wait_line "$out" '^answer 1: ' 10 && [ "$(line_of "$out" '^answer 1: ')" = "answer 1: rc=1 len=15 text=hello world 123" ] &&
        pass "askline: typed answer handed back" || fail "askline: '$(line_of "$out" '^answer 1: ')'"

    # Call 2: a Japanese prompt through code page 932; an empty field confirmed gives "".
    if wait_line "$out" '^dialog 2: ' 20 && wait_dialog 10; then
        [ "$(dialog_seen "$out" 2)" = "caption=エディット☆ボックス|label=名前は？|focus=edit|autohscroll=1" ] &&
            pass "askline: Japanese prompt shown" || fail "askline: '$(line_of "$out" '^dialog 2: ')'"
        timeout 10 xdotool windowfocus --sync "$W"
        key Return
        wait_line "$out" '^answer 2: ' 10 && [ "$(line_of "$out" '^answer 2: ')" = "answer 2: rc=1 len=0 text=" ] &&
            pass "askline: empty confirmation gives an empty string" || fail "askline: '$(line_of "$out" '^answer 2: ')'"
    else
        fail "askline: second dialog never appeared"
    fi

    # Call 3: Escape and Alt+F4 leave the dialog open; the OK button, clicked, closes it.
    if wait_line "$out" '^dialog 3: ' 20 && wait_dialog 10; then
        timeout 10 xdotool windowfocus --sync "$W"
        timeout 20 xdotool type --delay 20 'stay'
        key Escape
        key alt+F4
        sleep 0.5
        if timeout 5 xdotool search --onlyvisible --name "$CAPTION" > /dev/null 2>&1 &&
            ! tr -d '\r' < "$out" | grep -q '^answer 3: '; then
            pass "askline: Escape and Alt+F4 leave the dialog open"
        else
            fail "askline: the dialog closed without OK"
        fi
        line=$(line_of "$out" '^dialog 3: ')
        local xy=${line##*|ok=}
        timeout 10 xdotool mousemove "${xy%,*}" "${xy#*,}" click 1
        wait_line "$out" '^answer 3: ' 10 && [ "$(line_of "$out" '^answer 3: ')" = "answer 3: rc=1 len=4 text=stay" ] &&
            pass "askline: OK button closes the dialog" || fail "askline: '$(line_of "$out" '^answer 3: ')'"
    else
        fail "askline: third dialog never appeared"
    fi

    # Call 4: 1100 characters (100 typed, then pasted ten more times) come back cut to 1023.
    local unit
    unit=$(printf '%s' 0bcdefghij0lmnopqrst0vwxyzabcd0fghijklmn0pqrstuvwx0zabcdefgh0jklmnopqr0tuvwxyzab0defghijkl0nopqrstuv)
    want=$(for i in $(seq 11); do printf '%s' "$unit"; done)
    want=${want:0:1023}
    if wait_line "$out" '^dialog 4: ' 20 && wait_dialog 10; then
        timeout 10 xdotool windowfocus --sync "$W"
        timeout 20 xdotool type --delay 20 "$unit"
        key Home shift+End ctrl+c End
        for i in $(seq 10); do key ctrl+v; done
        key Return
        wait_line "$out" '^answer 4: ' 10 && [ "$(line_of "$out" '^answer 4: ')" = "answer 4: rc=1 len=1023 text=$want" ] &&
            pass "askline: 1100 characters come back cut to 1023" ||
            fail "askline: long answer '$(line_of "$out" '^answer 4: ' | cut -c1-60)...'"
    else
        fail "askline: fourth dialog never appeared"
    fi

    # The host ends by itself after its last call; past the bound it is stopped.
    local i rc
    for ((i = 0; i < 200; i++)); do
        kill -0 "$host" 2> /dev/null || break
        sleep 0.05
    done
    kill "$host" 2> /dev/null
    wait "$host"
    rc=$?
    count_host "$out" "askline host" $rc
}

# The copy without its resource: GetEditBox returns 1 at once with an empty string (the 'Q'
# filling the host's buffer must be gone) and no dialog appears.
askline_nores() {
    local out="$LOGS/host-askline-nores.out"
    (cd "$WIN" && export LOCPATH="$LOCALES" LC_ALL=ja_JP.UTF-8 &&
        wine_host 20 "$out" askline askline_nores.dll "No dialog")
    local rc=$?
    if [ "$(line_of "$out" '^answer 1: ')" = "answer 1: rc=1 len=0 text=" ] && ! grep -q '^dialog' "$out"; then
        pass "askline without resource: returns 1 at once with an empty string"
    else
        fail "askline without resource: '$(line_of "$out" '^(answer|dialog) 1: ')' (exit $rc)"
    fi
    count_host "$out" "askline host without resource" $rc
}

if [ ! -d "$LOCALES/ja_JP.UTF-8" ]; then
    mkdir -p "$LOCALES"
    timeout 60 localedef -i ja_JP -f UTF-8 "$LOCALES/ja_JP.UTF-8" > "$LOGS/localedef.log" 2>&1
fi
if [ ! -d "$LOCALES/ja_JP.UTF-8" ]; then
    fail "Japanese locale (see $LOGS/localedef.log)"
elif ! start_xvfb; then
    fail "Xvfb did not start (see $LOGS/xvfb.log)"
else
    pass "Xvfb on $DISPLAY"
    stop_wine
    askline_e2e
    askline_nores
fi

stop_wine
run_fuzz
finish
