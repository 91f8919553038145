#!/usr/bin/env bash
# The README's main-job command, run as a user would, in a home of its own
# (in the current folder), with what the test command installed, on the tree
# that runs the tests.
# Usage: commande_principale.sh DEPOT FICHIER_VST3 ARBRE
#   FICHIER_VST3: the built VST3's module, whose folder names the
#   architecture the build chose.
set -euo pipefail
depot=$1 module=$2 arbre=$3
rm -rf principal && mkdir -p principal/maison && cd principal
if ! HOME="$PWD/maison" TAMBREL_SANS_INSTALLATION=1 TAMBREL_ARBRE="$arbre" bash "$depot/scripts/principal.sh" > sortie.txt 2>&1; then
    cat sortie.txt
    exit 1
fi
architecture=$(basename "$(dirname "$module")")
for f in "maison/.vst3/Tambrel.vst3/Contents/$architecture/Tambrel.so" maison/.lv2/Tambrel.lv2/manifest.ttl; do
    [ -f "$f" ] || { cat sortie.txt; echo "commande_principale.sh : $f manque" >&2; exit 1; }
done
[ -x maison/.local/bin/tambrel ] || { echo "commande_principale.sh : tambrel n'est pas installé" >&2; exit 1; }
[ -s tambrel-demo/clip.wav ] && grep -q 'clip.wav' sortie.txt || { cat sortie.txt; echo "commande_principale.sh : pas de démo" >&2; exit 1; }
