#!/usr/bin/env bash
# The layout of our C++ sources (.clang-format at the top). Without argument,
# rewrites them in place; with --verifier, changes nothing and fails on the
# first file that is not laid out (what the test command runs).
# Usage: scripts/format.sh [--verifier]
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
cd "$racine"

fichiers=()
while IFS= read -r -d '' f; do fichiers+=("$f"); done < <(
    find source tools bench tests \( -name '*.cpp' -o -name '*.h' \) -not -path 'tests/fuzz/corpus/*' -print0 | sort -z)

[ ${#fichiers[@]} -gt 0 ] || { echo "format.sh : aucune source C++ trouvée sous $racine" >&2; exit 1; }

# The layout was made with clang-format 14 (bookworm's); another version lays
# some lines out otherwise, so the check runs with that version or not at all.
version=14
outil=clang-format-$version
command -v "$outil" >/dev/null || outil=clang-format
trouvee=$("$outil" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p') || true
if [ "$trouvee" != "$version" ]; then
    echo "format.sh : la mise en page attend clang-format $version ; trouvé : ${trouvee:-aucun}" \
         "(paquet clang-format-$version)" >&2
    exit 1
fi

case "${1:-}" in
    --verifier) "$outil" --style=file --dry-run -Werror "${fichiers[@]}" ;;
    "") "$outil" --style=file -i "${fichiers[@]}" ;;
    *) echo "usage : scripts/format.sh [--verifier]" >&2; exit 2 ;;
esac
