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

# One job count for every build, every ctest and the fuzzers: the cores, but
# no more jobs than memory holds (a sanitizer tree's compile or test takes up
# to about 1.5 GB). TAMBREL_TACHES sets it by hand.
if [ -z "${TAMBREL_TACHES:-}" ]; then
    coeurs=$(nproc 2>/dev/null || echo 2)
    memoire_ko=$(awk '/^MemTotal:/ { print $2 }' /proc/meminfo 2>/dev/null || echo 0)
    TAMBREL_TACHES=$(( memoire_ko / 1500000 ))
    [ "$TAMBREL_TACHES" -gt "$coeurs" ] && TAMBREL_TACHES=$coeurs
    [ "$TAMBREL_TACHES" -ge 1 ] || TAMBREL_TACHES=1
elif ! [[ $TAMBREL_TACHES =~ ^[1-9][0-9]*$ ]]; then
    echo "TAMBREL_TACHES : un nombre de tâches (1 ou plus) attendu, pas « $TAMBREL_TACHES »" >&2
    exit 2
fi
export TAMBREL_TACHES

# Every tree is built with Ninja. A tree configured with another generator
# (before the move to Ninja) loses its cache and is configured again; ccache
# keeps that cheap.
export CMAKE_GENERATOR=Ninja
configurer() {
    local dossier="$1"
    shift
    if [ -f "$dossier/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$dossier/CMakeCache.txt"; then
        rm -rf "$dossier/CMakeCache.txt" "$dossier/CMakeFiles"
    fi
    cmake -B "$dossier" "$@" >/dev/null
}
