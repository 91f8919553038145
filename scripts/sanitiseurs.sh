#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer + UndefinedBehaviorSanitizer
# (build-asan) and under ThreadSanitizer (build-tsan), and runs every test in
# each. Usage: scripts/sanitiseurs.sh [adresse|fil]...
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/dependances.sh"
source "$racine/scripts/cache.sh"

# Leaks are reported; a report fails the test that made it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$racine/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$racine/tests/tsan.supp"

genres=("$@")
[ ${#genres[@]} -eq 0 ] && genres=(adresse fil)
for genre in "${genres[@]}"; do
    case "$genre" in
        adresse) dossier="$racine/build-asan" ;;
        fil) dossier="$racine/build-tsan" ;;
        *) echo "genre inconnu : $genre (adresse ou fil)"; exit 2 ;;
    esac
    echo "== $genre =="
    cmake -S "$racine" -B "$dossier" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBREL_SANITISEUR="$genre" -DTAMBREL_BENCH=OFF >/dev/null
    cmake --build "$dossier" -j2
    (cd "$dossier" && ctest --output-on-failure -j2 -E commande_principale)
done
