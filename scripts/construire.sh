#!/usr/bin/env bash
# Configures and builds the project in build/ (Release, ccache, two jobs):
# everything, or only the targets named. Usage: scripts/construire.sh [cible...]
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
installer_dependances
source "$racine/scripts/cache.sh"
cmake -S "$racine" -B "$racine/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$racine/build" -j2 --target "$@"
else
    cmake --build "$racine/build" -j2
fi
