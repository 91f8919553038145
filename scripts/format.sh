#!/usr/bin/env bash
# The layout of our C++ sources (.clang-format at the top). Without argument,
# rewrites them in place; with --verifier, changes nothing and fails on the
# first file that is not laid out (what the test command runs).
# Usage: scripts/format.sh [--verifier]
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
cd "$racine"

fichiers=()
while IFS= read -r -d '' f; do fichiers+=("$f"); done < <(
    find source tools bench tests \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/fuzz/corpus/*' -print0 | sort -z)

case "${1:-}" in
    --verifier) clang-format --style=file --dry-run -Werror "${fichiers[@]}" ;;
    "") clang-format --style=file -i "${fichiers[@]}" ;;
    *) echo "usage : scripts/format.sh [--verifier]" >&2; exit 2 ;;
esac
