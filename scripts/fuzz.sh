#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under ASan + UBSan (in build-asan,
# beside the sanitized suite) and runs each for a while, $TAMBREL_TACHES at a time, from the
# seed corpus in tests/fuzz/corpus plus what earlier runs found
# (build-asan/corpus). Fails on any crash, leak or
# sanitizer report. Usage: scripts/fuzz.sh [seconds per target, 60] [target...]
# or scripts/fuzz.sh --runs N [target...] for a fixed number of executions.
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
installer_dependances
source "$racine/scripts/cache.sh"
source "$racine/scripts/arbres.sh"

limite="-max_total_time=60"
if [ "${1:-}" = "--runs" ]; then
    limite="-runs=$2"; shift 2
elif [ -n "${1:-}" ] && [[ "$1" =~ ^[0-9]+$ ]]; then
    limite="-max_total_time=$1"; shift
fi
cibles=("$@")
[ ${#cibles[@]} -eq 0 ] && cibles=(etat lien classeur moteur)

dossier="$(arbre_sanitiseur adresse)"
configurer_sanitiseur adresse
cmake --build "$dossier" -j"$TAMBREL_TACHES" --target $(printf 'fuzz_%s ' "${cibles[@]}")

lancer() {
    local cible="$1" corpus="$dossier/corpus/$1" journal="$dossier/fuzz_$1.log"
    # Inputs no longer than the target needs: a name, a few blocks of audio,
    # a state or a stream of messages well past their real sizes.
    local longueur=16384
    case "$cible" in classeur) longueur=256 ;; moteur) longueur=4096 ;; esac
    local options=(-max_len=$longueur -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$dossier/echec-$cible-")
    mkdir -p "$corpus"
    [ -f "$racine/tests/fuzz/$cible.dict" ] && options+=(-dict="$racine/tests/fuzz/$cible.dict")
    if "$dossier/tests/fuzz/fuzz_$cible" "${options[@]}" "$limite" "$corpus" "$racine/tests/fuzz/corpus/$cible" > "$journal" 2>&1; then
        echo "fuzz_$cible : $(grep -E 'stat::number_of_executed_units' "$journal" | awk '{print $2}') exécutions, $(grep -oE 'cov: [0-9]+' "$journal" | tail -1), sans échec"
    else
        echo "fuzz_$cible : ÉCHEC (voir $journal)"; tail -40 "$journal"; return 1
    fi
}

# As many at a time as there are jobs: one per core.
echec=0
for ((i = 0; i < ${#cibles[@]}; i += TAMBREL_TACHES)); do
    pids=()
    for c in "${cibles[@]:i:TAMBREL_TACHES}"; do lancer "$c" & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p" || echec=1; done
done
exit $echec
