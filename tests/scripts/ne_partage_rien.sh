#!/usr/bin/env bash
# An AVX2 object defines no global symbol but its copy's entry: nothing weak
# that the linker could take from it in place of the baseline copy's.
# Usage: ne_partage_rien.sh LISTE ENTREE OBJET...
#   LISTE: the file the symbols go to (each test a file of its own, tests run
#   side by side); ENTREE: the entry's name as nm -C prints it.
set -euo pipefail
liste=$1 entree=$2
shift 2
for objet in "$@"; do
    nm -C -g --defined-only "$objet" > "$liste"
    cat "$liste"
    grep -q " $entree\$" "$liste" || { echo "ne_partage_rien.sh : $objet ne définit pas $entree" >&2; exit 1; }
    if grep -v " $entree\$" "$liste"; then
        echo "ne_partage_rien.sh : $objet définit d'autres symboles que $entree" >&2
        exit 1
    fi
done
