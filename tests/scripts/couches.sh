#!/usr/bin/env bash
# The layers as the build makes them: for each layer's target, which folders of
# source/ its files can include ("folder/Header.h"), against what the README's
# module map allows (with what a linked layer's own headers need, such as the
# engine's and the link's headers through the processor's). A folder the
# layer may not include must not be found at all.
# Usage: couches.sh COMPILATEUR DOSSIER_DES_OPTIONS SOURCE
set -euo pipefail
compilateur=$1 options=$2 source=$3

declare -A permis=(
    [moteur]="engine ids vecteurs"
    [ids]="ids"
    [vecteurs]="vecteurs"
    [commun]="commun"
    [lien]="link commun"
    [auto]="auto engine ids commun"
    [processeur]="processor engine ids vecteurs auto link commun editor"
    [editeur]="editor processor engine ids vecteurs auto link commun"
)
dossiers="engine ids vecteurs commun link auto processor editor"

essai=$(mktemp -d)
trap 'rm -rf "$essai"' EXIT
echecs=0
for couche in "${!permis[@]}"; do
    for dossier in $dossiers; do
        entete=$(cd "$source/$dossier" && ls ./*.h | head -1)
        entete="$dossier/${entete#./}"
        printf '#if __has_include("%s")\ntrouve\n#else\nabsent\n#endif\n' "$entete" > "$essai/sonde.cpp"
        obtenu=$("$compilateur" -E -P "@$options/$couche.rsp" "$essai/sonde.cpp" | tr -d '[:space:]')
        attendu=absent
        [[ " ${permis[$couche]} " == *" $dossier "* ]] && attendu=trouve
        if [ "$obtenu" != "$attendu" ]; then
            echo "ÉCHEC : $couche, « #include \"$entete\" » : $obtenu, attendu $attendu"
            echecs=$((echecs + 1))
        fi
    done
done
[ $echecs -eq 0 ] && echo "couches : chacune ne voit que ce qu'elle peut inclure"
exit $((echecs > 0))
