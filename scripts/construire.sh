#!/usr/bin/env bash
# Configures and builds the project in build/ (Release, ccache, two jobs).
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/dependances.sh"
source "$racine/scripts/cache.sh"
cmake -S "$racine" -B "$racine/build" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$racine/build" -j2
