#!/usr/bin/env bash
# Entry point for building, testing and running Portaris.
#   ./portaris.sh build   install what is missing, configure and build
#   ./portaris.sh test    build, then run every test (fails on any failure)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="${PORTARIS_BUILD_DIR:-$root/build}"
jobs="$(nproc)"

setup() {
    bash "$root/tools/setup.sh"
}

build() {
    setup
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
    cmake --build "$build_dir" --parallel "$jobs"
}

run_tests() {
    build
    export QT_QPA_PLATFORM=offscreen
    # ctest starts a private PostgreSQL server for the run: a database test
    # that cannot reach it fails instead of skipping.
    export PORTARIS_REQUIRE_PG=1
    ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" --no-tests=error
}

case "${1:-}" in
    build) build ;;
    test) run_tests ;;
    *)
        echo "usage: $0 {build|test}" >&2
        exit 2
        ;;
esac
