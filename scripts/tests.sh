#!/usr/bin/env bash
# The test command: installs what is missing (once, first), builds everything, checks the
# sources' layout (scripts/format.sh) and runs every test: the plain build's
# suite, the same suite under ASan + UBSan (whose tree builds the fuzzers too)
# and under TSan, then each fuzzer for a minute; last, the Windows build
# (scripts/windows.sh), run under Wine against the plain build's output.
# Prints the time of each stage.
# TAMBREL_TESTS_RAPIDES=1 stops after the plain build's suite.
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
debut=$SECONDS
etape() { echo "== $1 : $((SECONDS - debut)) s depuis le début"; }

# The one installation of the run: nothing after it calls apt.
bash "$racine/scripts/dependances.sh" --windows
export TAMBREL_SANS_INSTALLATION=1
etape "installation"
bash "$racine/scripts/construire.sh"
etape "construction"
bash "$racine/scripts/format.sh" --verifier
etape "mise en forme"
(cd "$arbre" && ctest --output-on-failure -j"$TAMBREL_TACHES")
etape "suite ordinaire"
[ "${TAMBREL_TESTS_RAPIDES:-0}" = 1 ] && exit 0

bash "$racine/scripts/sanitiseurs.sh" adresse
etape "ASan + UBSan"
bash "$racine/scripts/sanitiseurs.sh" fil
etape "TSan"
bash "$racine/scripts/fuzz.sh" 60
etape "fuzzers"
bash "$racine/scripts/windows.sh"
etape "construction Windows"
"$arbre/tests/support/isoler" bash "$racine/tests/windows/sous_wine.sh" "$arbre" "${TAMBREL_ARBRE_WINDOWS:-$racine/build-windows}"
etape "Windows sous Wine"
