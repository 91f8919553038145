#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer + UndefinedBehaviorSanitizer
# (build-asan, which also builds the fuzzers) and under ThreadSanitizer
# (build-tsan), and runs every test in each. Usage: scripts/sanitiseurs.sh [adresse|fil]...
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
installer_dependances
source "$racine/scripts/cache.sh"
source "$racine/scripts/arbres.sh"

genres=("$@")
[ ${#genres[@]} -eq 0 ] && genres=(adresse fil)
for genre in "${genres[@]}"; do
    dossier="$(arbre_sanitiseur "$genre")" || exit 2
    echo "== $genre =="
    configurer_sanitiseur "$genre"
    cmake --build "$dossier" -j"$TAMBREL_TACHES"
    (cd "$dossier" && ctest --output-on-failure -j"$TAMBREL_TACHES")
done
