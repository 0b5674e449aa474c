#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of its own (build-asan, or PORTARIS_ASAN_BUILD_DIR) and runs
# every test there. Any memory error or undefined behaviour ends the test
# that met it, so the run fails. Extra arguments go to ctest (for example
# -R tst_Terminal to run a part).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${PORTARIS_ASAN_BUILD_DIR:-$root/build-asan}"
jobs="${PORTARIS_JOBS:-$(nproc)}"

bash "$root/tools/setup.sh"
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPORTARIS_SANITIZE=ON
fi
cmake --build "$build_dir" --parallel "$jobs"

export QT_QPA_PLATFORM=offscreen
export PORTARIS_REQUIRE_PG=1
# Leaks are not checked: the window system's libraries keep caches for the
# life of the process, which the leak checker reports as lost.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# Qt's own list comparison hands memcmp the null data of two empty lists
# (its header, not our code): that one check is not counted there.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tools/sanitize-ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --no-tests=error "$@"
