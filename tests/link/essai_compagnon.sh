#!/usr/bin/env bash
# velmoro-compagnon's command line, one row per case: exit code, where the text
# goes and what it says. Loopback only.
# Usage: essai_compagnon.sh VELMORO_COMPAGNON VERSION
set -uo pipefail
compagnon=$1 version=$2
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
echecs=0
# A port above the kernel's ephemeral range (32768-60999), so that no
# outgoing connection holds it; if a listener does, the row tries another.
port_libre() { echo $((61000 + ($$ + 97 * $1) % 4500)); }
port=$(port_libre 0)

# arguments (| separated) | exit | stream (sortie, erreur) | words
cas=(
    "--help|0|sortie|utilisation : velmoro-compagnon"
    "-h|0|sortie|--port N"
    "--version|0|sortie|velmoro-compagnon $version"
    "--port|abc|2|erreur|port invalide « abc »"
    "--port||2|erreur|port invalide «  »"
    "--port|-5|2|erreur|port invalide « -5 »"
    "--port|0|2|erreur|port invalide « 0 »"
    "--port|65536|2|erreur|port invalide « 65536 »"
    "--port|12.5|2|erreur|port invalide « 12.5 »"
    "--bidule|2|erreur|option inconnue"
    "--port|$port|0|sortie|à l'écoute sur 127.0.0.1:$port"
)
for ligne in "${cas[@]}"; do
    IFS='|' read -ra champs <<< "$ligne"
    mots=${champs[-1]} flux=${champs[-2]} code_attendu=${champs[-3]}
    args=("${champs[@]:0:${#champs[@]}-3}")
    for essai in $(seq 0 19); do
        if [ "$essai" -gt 0 ]; then
            port=$(port_libre "$essai")
            args[1]=$port
            mots="à l'écoute sur 127.0.0.1:$port"
        fi
        code=0
        echo quitter | timeout 20 "$compagnon" "${args[@]}" > "$travail/sortie" 2> "$travail/erreur" || code=$?
        # The valid port's row only: busy means taken by someone else, not refused.
        [ "$code_attendu" = 0 ] && [ "${args[0]}" = --port ] && grep -q "aucun port libre" "$travail/erreur" || break
    done
    defauts=()
    [ "$code" = "$code_attendu" ] || defauts+=("code $code au lieu de $code_attendu")
    grep -qF -- "$mots" "$travail/$flux" || defauts+=("« $mots » absent de la $flux")
    [ "$code_attendu" != 0 ] || [ ! -s "$travail/erreur" ] || defauts+=("message d'erreur alors que tout va bien")
    [ "$code_attendu" = 0 ] || [ ! -s "$travail/sortie" ] || defauts+=("du texte sur la sortie standard pour une erreur")
    if [ ${#defauts[@]} -eq 0 ]; then
        echo "ok    : ${args[*]}"
    else
        echecs=$((echecs + 1))
        echo "ÉCHEC : ${args[*]}"; printf '        %s\n' "${defauts[@]}"
        sed 's/^/        sortie | /' "$travail/sortie"; sed 's/^/        erreur | /' "$travail/erreur"
    fi
done
exit $((echecs > 0))
