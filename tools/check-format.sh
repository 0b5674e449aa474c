#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from what clang-format makes of
# it with the project's .clang-format, or when a file of the monitor includes
# a header by a path that goes around its parts' folders. Lists the files;
# `--fix` rewrites the formatting (never the includes).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# The monitor's parts reach each other's headers only by their folder's name
# ("motor/GravadorRegistros.h"), which the build resolves for the parts a
# part is declared on. A path that climbs out of its folder ("../motor/...")
# or starts at the repository ("Monitoramento/motor/...") would find a header
# the part was never given, so such includes are refused, each named by its
# file and line.
if [ "${1:-}" != "--fix" ]; then
    mapfile -d '' monitor < <(git ls-files -z -- 'Monitoramento/*.c' 'Monitoramento/*.cpp' \
        'Monitoramento/*.cc' 'Monitoramento/*.h' 'Monitoramento/*.hpp')
    inclusao='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
    mapfile -t fora < <(printf '%s\0' "${monitor[@]}" \
        | xargs -0 -r grep -nHE "${inclusao}(([^\">]*/)?\.\.([/\">])|Monitoramento/)" \
        | sed -E 's/^([^:]*:[0-9]+):[^<"]*[<"]([^">]*)[">].*/\1: "\2"/')
    if [ "${#fora[@]}" -ne 0 ]; then
        echo "check-format: these includes in Monitoramento/ go around the parts' folders;" \
            "name the header by its part's folder (\"terminal/CZarvo.h\"):" >&2
        printf '  %s\n' "${fora[@]}" >&2
        exit 1
    fi
fi

formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" > /dev/null; then
    echo "check-format: $formatter is not installed" >&2
    exit 2
fi

mapfile -d '' files < <(git ls-files -z -- '*.c' '*.cpp' '*.cc' '*.h' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
    printf '%s\0' "${files[@]}" | xargs -0 -r -n 50 "$formatter" -i
    exit 0
fi

# In batches: one formatter per file costs minutes on a loaded machine. Each
# difference is reported as "file:line:col: error: code should be
# clang-formatted"; the file names are what the run prints.
mapfile -t wrong < <(printf '%s\0' "${files[@]}" \
    | xargs -0 -r -n 64 "$formatter" --dry-run --Werror 2>&1 > /dev/null \
    | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' \
    | sort -u)
if [ "${#wrong[@]}" -ne 0 ]; then
    echo "check-format: these files are not formatted with .clang-format" \
        "(tools/check-format.sh --fix rewrites them):" >&2
    printf '  %s\n' "${wrong[@]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
