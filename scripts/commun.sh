# Sourced first by every script: strict mode, and a failing command names
# itself, its file and its line before the script stops. -E carries the trap
# into functions and subshells.
set -Eeuo pipefail
trap 'code=$?; echo "${BASH_SOURCE[0]##*/} : échec de « $BASH_COMMAND » (ligne $LINENO, code $code)" >&2' ERR

# The plain Release tree: build/ in the checkout, or TAMBREL_ARBRE (the tests
# hand over the tree that runs them).
arbre="${TAMBREL_ARBRE:-${racine:-$PWD}/build}"

# The test command installs once at its start and says so with this variable;
# what it runs after that (builds, the package, the main job's test) takes
# what is installed and never calls apt.
installer_dependances() {
    [ "${TAMBREL_SANS_INSTALLATION:-0}" = 1 ] || bash "$racine/scripts/dependances.sh" "$@"
}
