#!/usr/bin/env bash
# Configures and builds the project in build/ (or $TAMBREL_ARBRE; Release, Ninja, ccache,
# $TAMBREL_TACHES jobs):
# everything, or only the targets named. Usage: scripts/construire.sh [cible...]
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
installer_dependances
source "$racine/scripts/cache.sh"
configurer "$arbre" -S "$racine" --preset ordinaire
if [ $# -gt 0 ]; then
    cmake --build "$arbre" -j"$TAMBREL_TACHES" --target "$@"
else
    cmake --build "$arbre" -j"$TAMBREL_TACHES"
fi
