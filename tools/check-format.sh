#!/usr/bin/env bash
# Fails when a tracked C or C++ file differs from what clang-format makes of
# it with the project's .clang-format, or when a file of the monitor or of
# the administration program includes a header by a path that goes around
# its parts' folders. Lists the files; `--fix` rewrites the formatting (never
# the includes).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Each part of the monitor and of the administration program is a library
# built with the headers of the parts it is declared on, and reaches them by
# the names the build resolves: the monitor by the part's folder
# ("motor/GravadorRegistros.h"), the administration program by the header's
# own name ("CCadastroVisitantes.h"). A path that climbs out of its folder
# ("../motor/...", "../pessoas/...") or starts at the repository
# ("Monitoramento/motor/...", <Client/pessoas/...>) would find a header the
# part was never given, so such includes are refused, each named by its file
# and line.
refuse_includes() {
    local program="$1" example="$2" files out
    mapfile -d '' files < <(git ls-files -z -- "$program/*.c" "$program/*.cpp" \
        "$program/*.cc" "$program/*.h" "$program/*.hpp")
    [ "${#files[@]}" -ne 0 ] || return 0
    local inclusao='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
    mapfile -t out < <(printf '%s\0' "${files[@]}" \
        | xargs -0 -r grep -nHE "${inclusao}(([^\">]*/)?\.\.([/\">])|${program}/)" \
        | sed -E 's/^([^:]*:[0-9]+):[^<"]*[<"]([^">]*)[">].*/\1: "\2"/')
    if [ "${#out[@]}" -ne 0 ]; then
        echo "check-format: these includes in $program/ go around the parts' folders;" \
            "name the header as its part is given ($example):" >&2
        printf '  %s\n' "${out[@]}" >&2
        return 1
    fi
}
if [ "${1:-}" != "--fix" ]; then
    status=0
    refuse_includes Monitoramento '"terminal/CZarvo.h"' || status=1
    refuse_includes Client '"CCadastroVisitantes.h"' || status=1
    [ "$status" -eq 0 ] || exit 1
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
