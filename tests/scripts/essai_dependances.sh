#!/usr/bin/env bash
# scripts/dependances.sh against stand-ins for dpkg-query, apt-get, sudo and
# id, first and alone on PATH (beside a few plain tools): each records how it
# was called, nothing is installed. One row per case.
# Usage: essai_dependances.sh DEPOT
set -euo pipefail
depot=$1
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
echecs=0

# The real tools the script may use; sudo is among the stand-ins only.
outils="$travail/outils"
mkdir -p "$outils"
for c in bash env awk cat mktemp rm cut dirname grep; do ln -s "$(command -v "$c")" "$outils/$c"; done

# dpkg-query -W as dpkg answers: known packages on stdout with their state,
# an unknown one on stderr and exit 1.
doublures="$travail/doublures"
mkdir -p "$doublures"
cat > "$doublures/dpkg-query" <<'FIN'
#!/bin/bash
code=0
for p in "$@"; do
    case $p in -*) continue ;; esac
    if grep -qx "$p" "$ESSAI/installes"; then echo "$p ii "
    elif grep -qx "$p" "$ESSAI/retires"; then echo "$p rc "
    else echo "dpkg-query: no packages found matching $p" >&2; code=1; fi
done
exit $code
FIN
cat > "$doublures/apt-get" <<'FIN'
#!/bin/bash
echo "frontend=${DEBIAN_FRONTEND:-} sudo=${SOUS_SUDO:-0} $*" >> "$ESSAI/apt"
if [ "$1" = install ] && [ -e "$ESSAI/apt_echoue" ]; then
    echo "E: Unable to locate package ${*: -1}" >&2
    exit 100
fi
FIN
# sudo as its default env_reset does it: the caller's variables stay behind.
cat > "$doublures/sudo" <<'FIN'
#!/bin/bash
exec env -i PATH="$PATH" ESSAI="$ESSAI" SOUS_SUDO=1 "$@"
FIN
cat > "$doublures/id" <<'FIN'
#!/bin/bash
[ "$1" = -u ] && cat "$ESSAI/uid"
FIN
chmod +x "$doublures"/*

mapfile -t tous < <(env -i PATH="$outils" bash "$depot/scripts/dependances.sh" --liste)
[ ${#tous[@]} -gt 10 ] || { echo "ÉCHEC : --liste ne donne que ${#tous[@]} paquets"; exit 1; }
moitie=("${tous[@]:0:${#tous[@]}/2}")
reste=("${tous[@]:${#tous[@]}/2}")

# cas | uid | sudo (avec, sans) | installed (aucun, moitie, tous) | apt fails (0, 1) | exit | apt calls | words in the output
cas=(
    "rien d'installé        |0    |sans|aucun |0|0|update;install tous|Installation :"
    "la moitié installée    |0    |sans|moitie|0|0|update;install reste|Installation :"
    "tout installé          |0    |sans|tous  |0|0||"
    "apt échoue             |0    |sans|aucun |1|1|update;install tous|Unable to locate;n'a pas pu installer"
    "utilisateur avec sudo  |1000 |avec|moitie|0|0|sudo update;sudo install reste|Installation :"
    "utilisateur sans sudo  |1000 |sans|aucun |0|2||root;apt-get install"
)

liste() { case $1 in tous) echo "${tous[*]}" ;; reste) echo "${reste[*]}" ;; moitie) echo "${moitie[*]}" ;; esac; }

for ligne in "${cas[@]}"; do
    IFS='|' read -r nom uid sudo installes apt_echoue code_attendu appels mots <<< "$ligne"
    nom=${nom%"${nom##*[! ]}"} uid=${uid// /} installes=${installes// /}
    ESSAI="$travail/cas"
    rm -rf "$ESSAI"; mkdir -p "$ESSAI"
    echo "$uid" > "$ESSAI/uid"
    : > "$ESSAI/retires"
    case $installes in
        aucun) : > "$ESSAI/installes" ;;
        # Half installed, and one of the other half removed with its settings kept (rc).
        moitie) printf '%s\n' "${moitie[@]}" > "$ESSAI/installes"; echo "${reste[0]}" > "$ESSAI/retires" ;;
        tous) printf '%s\n' "${tous[@]}" > "$ESSAI/installes" ;;
    esac
    [ "$apt_echoue" = 1 ] && touch "$ESSAI/apt_echoue"
    chemin="$doublures:$outils"
    if [ "$sudo" = sans ]; then
        mkdir -p "$travail/sans-sudo"; cp "$doublures"/{dpkg-query,apt-get,id} "$travail/sans-sudo/"
        chemin="$travail/sans-sudo:$outils"
    fi
    code=0
    env -i PATH="$chemin" ESSAI="$ESSAI" HOME="$ESSAI" bash "$depot/scripts/dependances.sh" > "$ESSAI/sortie" 2>&1 || code=$?

    # The apt calls expected, in order: "[sudo ]update" or "[sudo ]install <list>".
    attendus=()
    IFS=';' read -ra etapes <<< "$appels"
    for e in "${etapes[@]}"; do
        par_sudo=0
        [[ $e == "sudo "* ]] && { par_sudo=1; e=${e#sudo }; }
        case $e in
            update) attendus+=("frontend=noninteractive sudo=$par_sudo update -qq") ;;
            "install "*) attendus+=("frontend=noninteractive sudo=$par_sudo install -y -qq --no-install-recommends $(liste "${e#install }")") ;;
        esac
    done
    recus=()
    [ -f "$ESSAI/apt" ] && mapfile -t recus < "$ESSAI/apt"

    defauts=()
    [ "$code" = "$code_attendu" ] || defauts+=("code $code au lieu de $code_attendu")
    [ "${recus[*]}" = "${attendus[*]}" ] || defauts+=("apt-get appelé : [${recus[*]}] au lieu de [${attendus[*]}]")
    IFS=';' read -ra attendus_mots <<< "$mots"
    for m in "${attendus_mots[@]}"; do
        grep -qF -- "$m" "$ESSAI/sortie" || defauts+=("la sortie ne dit pas « $m »")
    done
    # Whatever was missing is named, in every case that did not install it all.
    if [ "$code" != 0 ]; then
        for p in "${tous[@]}"; do grep -qw -- "$p" "$ESSAI/sortie" || { defauts+=("la sortie ne nomme pas $p"); break; }; done
    fi
    [ "$installes" != tous ] || [ ! -s "$ESSAI/sortie" ] || defauts+=("bavard alors que tout est là")

    if [ ${#defauts[@]} -eq 0 ]; then
        echo "ok    : $nom"
    else
        echecs=$((echecs + 1))
        echo "ÉCHEC : $nom"; printf '        %s\n' "${defauts[@]}"; sed 's/^/        | /' "$ESSAI/sortie"
    fi
done
exit $((echecs > 0))
