#!/usr/bin/env bash
# Configures and builds the project in build/ (or $TAMBREL_ARBRE; Release, ccache, two jobs):
# everything, or only the targets named. Usage: scripts/construire.sh [cible...]
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
installer_dependances
source "$racine/scripts/cache.sh"
cmake -S "$racine" -B "$arbre" -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$arbre" -j2 --target "$@"
else
    cmake --build "$arbre" -j2
fi
