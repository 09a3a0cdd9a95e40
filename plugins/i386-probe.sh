# Tells whether this machine's kernel executes 32-bit x86 programs (sourced by the plug-in tests).
# Some x86-64 kernels are built without it: there every 32-bit program, Wine's loader among them,
# is refused with "Exec format error", and no Wine run can work.

# Writes the program of the hex fixture FILE (comments and blanks dropped) to OUT, executable.
i386_write_program() {
    local hex
    hex=$(grep -v '^#' "$1" | tr -d ' \n')
    printf "$(printf '%s' "$hex" | sed 's/\(..\)/\\x\1/g')" > "$2" && chmod +x "$2"
}

# Runs the program OUT (written from FILE) and prints what the kernel did with it: "yes" (it ran
# and exited with 42), "no" (the kernel refused its format), or "unknown: ..." (anything else,
# which the caller must not take for "no"). Runs through bash's own exec: a caller that uses
# execvp (timeout, env) would hand a refused file to /bin/sh as a script instead.
i386_probe() {
    local fixture=$1 program=$2 err rc
    if ! i386_write_program "$fixture" "$program"; then
        echo "unknown: cannot write $program"
        return
    fi
    err=$(timeout -k 2 10 bash -c 'exec "$1"' probe "$program" 2>&1 > /dev/null)
    rc=$?
    if [ $rc -eq 42 ]; then
        echo yes
    elif [ $rc -eq 126 ] && [[ "$err" == *"Exec format error"* ]]; then
        echo no
    else
        echo "unknown: exit $rc${err:+, $err}"
    fi
}

# The answer for the plug-in stage; PLUGIN_TESTS_FORCE_NO_I386=1 (set only by the detection test)
# makes it "no" without running anything.
i386_can_execute() {
    if [ "${PLUGIN_TESTS_FORCE_NO_I386:-}" = 1 ]; then
        echo no
        return
    fi
    i386_probe "$1" "$2"
}
