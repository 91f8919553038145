#!/usr/bin/env bash
# CMakePresets.json's test presets run the sanitizers as the test command does.
# Usage: prereglages.sh DEPOT
set -euo pipefail
racine=$1
source "$racine/scripts/arbres.sh"
cmake -DRACINE="$racine" -P "$racine/tests/scripts/Prereglages.cmake"
