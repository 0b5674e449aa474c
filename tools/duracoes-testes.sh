#!/usr/bin/env bash
# Writes tests/duracoes.txt from the last ctest run of a build folder: every
# test that took at least LIMIT seconds (default 2), longest first, as
# "seconds program test". ctest starts the listed tests first (their COST).
#   tools/duracoes-testes.sh [build folder] [LIMIT]
# Run it after a full, passing test run on an otherwise quiet machine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
limite="${2:-2}"
log="$build_dir/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "duracoes-testes: no test run in $build_dir (no $log)" >&2; exit 1; }

saida="$root/tests/duracoes.txt"
{
    echo "# Measured run times of the slow tests (seconds, program, test), longest"
    echo "# first: ctest starts these first. Written by tools/duracoes-testes.sh."
    awk -v limite="$limite" '
        /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); nome = $0; programa = ""; filtro = ""; next }
        /^Command: / {
            # "program" "--gtest_filter=Suite.Case" ...: the program is the
            # argument before the filter (a wrapper may come first).
            n = split($0, partes, "\" \"")
            for (i = 1; i <= n; i++) {
                if (partes[i] ~ /^--gtest_filter=/) {
                    filtro = substr(partes[i], 16)
                    programa = partes[i - 1]
                    sub(/^.*\//, "", programa)
                }
            }
            next
        }
        /^Test time = / {
            if (nome != "" && $4 + 0 >= limite) {
                if (filtro == "") { programa = nome; filtro = nome }
                printf "%.1f %s %s\n", $4, programa, filtro
            }
            nome = ""
        }' "$log" | sort -k1,1 -rn
} >"$saida"
echo "duracoes-testes: $(grep -vc '^#' "$saida") tests of at least $limite s in $saida"
