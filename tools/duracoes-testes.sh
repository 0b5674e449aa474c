#!/usr/bin/env bash
# Writes the measured test times from the last ctest run of a build folder.
# A run of whole programs (the default build) gives tests/duracoes-programas.txt:
# each program's time, the sum of its parts, and its longest part's, as
# "seconds program longest"; ctest splits the programs into parts by the
# first and starts the programs with the longest parts first by the last. A run with one test per case
# (-DPORTARIS_TESTES_POR_CASO=ON) gives tests/duracoes.txt: every case that
# took at least LIMIT seconds (default 2), as "seconds program test"; ctest
# starts those first (their COST).
#   tools/duracoes-testes.sh [build folder] [LIMIT]
# Run it after a full, passing test run on an otherwise quiet machine.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:-$root/build}"
limite="${2:-2}"
log="$build_dir/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "duracoes-testes: no test run in $build_dir (no $log)" >&2; exit 1; }

if ! grep -q -- '--gtest_filter=' "$log"; then
    saida="$root/tests/duracoes-programas.txt"
    {
        echo "# Measured run times of the test programs run whole (seconds, program,"
        echo "# seconds of its longest part), longest first: ctest splits a program into"
        echo "# parts of about 20 s by the first, and starts the parts of the programs"
        echo "# with the longest parts first by the last. Written by tools/duracoes-testes.sh."
        awk '
            /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); nome = $0; next }
            /^Test time = / {
                if (nome ~ /^tst_/) {
                    sub(/\/[0-9]+$/, "", nome)
                    soma[nome] += $4
                    if ($4 > maior[nome]) maior[nome] = $4
                }
                nome = ""
            }
            END { for (p in soma) printf "%d %s %d\n", soma[p] + 0.999, p, maior[p] + 0.999 }' "$log" | sort -k1,1 -rn -k2,2
    } >"$saida"
    echo "duracoes-testes: $(grep -vc '^#' "$saida") programs in $saida"
    exit 0
fi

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
