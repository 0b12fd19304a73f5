#!/bin/sh
# Runs a Windows program under Wine, in a Wine prefix of the build's own:
#   WineRun.sh <prefix folder> <program> [arguments...]
#   WineRun.sh <prefix folder> --stop      stops the Wine server of that prefix, and only it
#
# The first run creates the prefix and starts a persistent Wine server with its background
# processes, all with their standard streams on a log file: a background process that inherited
# a caller's pipe would keep ctest (or the build) waiting for that pipe to close.
set -eu

prefix=$1
shift

export WINEPREFIX="$prefix"
export WINEARCH=win64
# Quiet, unless ZEPH_WINEDEBUG asks Wine for its debug channels (for example err+all).
export WINEDEBUG=${ZEPH_WINEDEBUG:--all}
# Headless, with no menu entries, .NET or HTML engine set up in the prefix.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

if [ "${1:-}" = --stop ]; then
    if [ -d "$prefix" ]; then
        wineserver -k </dev/null >/dev/null 2>&1 || true
        wineserver -w </dev/null >/dev/null 2>&1 || true
    fi
    exit 0
fi

mkdir -p "$prefix"
log="$prefix.log"
# One run at a time sets the prefix up; the others wait here until it is ready.
exec 9>"$prefix.lock"
flock 9
# Starting a server fails when a server already runs for the prefix; a server it did start gets
# its background processes at once, through wineboot (which also creates the prefix the first
# time), while the standard streams still point at the log. The programs started here do not
# inherit the lock's descriptor, which would keep the lock taken while they run.
if setarch "$(uname -m)" -R wineserver -p300 </dev/null >>"$log" 2>&1 9>&-; then
    setarch "$(uname -m)" -R wineboot -i </dev/null >>"$log" 2>&1 9>&-
fi
exec 9>&-

# Wine's loader sits at a fixed address, and this build of Wine has no preloader to keep the
# addresses that every Windows process needs free before the system's loader and C library
# run. With the address space laid out at random, what they place (the C heap starts a random
# distance above the loader) now and then covers the page of the shared user data
# (0x7ffe0000), and the process ends before the program's first line with "failed to map the
# shared user data" (silent with debug output off): a test with no output, about one cold run
# of the suite in ten. Without the randomisation the layout is the same in every process.
# Every process that Wine starts for the prefix inherits the setting.
exec setarch "$(uname -m)" -R wine "$@"
