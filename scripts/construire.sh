#!/usr/bin/env bash
# Configures and builds the project in build/ (Release, ccache, two jobs):
# everything, or only the targets named. Usage: scripts/construire.sh [cible...]
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/dependances.sh"
source "$racine/scripts/cache.sh"
cmake -S "$racine" -B "$racine/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
    cmake --build "$racine/build" -j2 --target "$@"
else
    cmake --build "$racine/build" -j2
fi
