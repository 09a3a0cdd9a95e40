#!/usr/bin/env bash
# The plug-in stage's 32-bit check, both ways: the probe's answer on this machine agrees with
# what Wine's own 32-bit loader does here, a program the kernel refuses reads as "cannot", and the
# whole stage with the answer forced to "cannot" skips only the Wine part, says why in its
# summary and passes.
# Usage: plugins/tests/i386_detect_test.sh BUILD_DIR      (ends with "N passed, M failed")
set -u
if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$1"
BUILD=$(cd "$1" && pwd)
source "$ROOT/plugins/i386-probe.sh"
FIXTURE="$ROOT/plugins/tests/i386-exit42.hex"
SKIP_LINE="wine: skipped, this machine cannot execute 32-bit x86 code"

PASSED=0
FAILED=0
check() {
    if [ "$1" = "$2" ]; then
        PASSED=$((PASSED + 1))
        echo "ok $3"
    else
        FAILED=$((FAILED + 1))
        echo "FAIL $3: got '$1', expected '$2'"
    fi
}

# 1. This machine: the probe against Wine's 32-bit loader, where it is installed.
here=$(PLUGIN_TESTS_FORCE_NO_I386= i386_can_execute "$FIXTURE" "$BUILD/i386-exit42")
echo "this machine executes 32-bit x86 code: $here"
loader=/usr/lib/wine/wine
if [ -x "$loader" ] && file -L "$loader" 2> /dev/null | grep -q 'ELF 32-bit'; then
    if timeout -k 2 20 bash -c 'exec "$1" --version' loader "$loader" > "$BUILD/loader.out" 2>&1; then
        want=yes
    elif grep -q 'Exec format error' "$BUILD/loader.out"; then
        want=no
    else
        want="the loader failed otherwise ($(head -c 200 "$BUILD/loader.out"))"
    fi
    check "$here" "$want" "the probe agrees with Wine's 32-bit loader"
else
    case "$here" in yes | no) clear=yes ;; *) clear="$here" ;; esac
    check "$clear" yes "the probe gives a clear answer"
fi

# 2. A program the kernel refuses (the same file for a machine number nobody runs) reads as "no",
#    and a program that runs but exits otherwise is "unknown", never "no".
sed 's/^0200 0300 /0200 3412 /' "$FIXTURE" > "$BUILD/refused.hex"
check "$(i386_probe "$BUILD/refused.hex" "$BUILD/refused")" no "a refused program format reads as cannot"
cp "$FIXTURE" "$BUILD/exit7.hex"
sed -i 's/bb2a000000/bb07000000/' "$BUILD/exit7.hex"
if [ "$here" = yes ]; then
    check "$(i386_probe "$BUILD/exit7.hex" "$BUILD/exit7")" "unknown: exit 7" \
        "a 32-bit program with another exit status is not taken for cannot"
fi

# 3. The whole stage with the answer forced to "cannot": cross build and DLL checks, fuzz run,
#    no Wine, the reason in the summary, exit status 0.
stage="$BUILD/stage"
out="$BUILD/forced.log"
PLUGIN_TESTS_FORCE_NO_I386=1 FUZZ_SECONDS=2 "$ROOT/plugins/run-tests.sh" "$stage" > "$out" 2>&1
rc=$?
check "$rc" 0 "forced cannot: the stage passes"
tail -2 "$out" | head -1 > "$BUILD/summary"
check "$(cat "$BUILD/summary")" "$SKIP_LINE" "forced cannot: the summary says why Wine was skipped"
check "$(tail -1 "$out" | sed 's/^[0-9]* passed/N passed/')" "N passed, 0 failed" \
    "forced cannot: the count line closes the summary"
for what in "cross build" "wildcmp.dll exports" "askline.dll imports" "diskops.dll fCopyFile returns as a C function" \
    "fuzz run"; do
    check "$(grep -c "^ok $what" "$out")" 1 "forced cannot: '$what' still checked"
done
check "$(ls "$stage/logs" | grep -c -E '^(host-|wineboot)')" 0 "forced cannot: nothing ran under Wine"

echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
