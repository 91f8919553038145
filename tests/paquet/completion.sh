#!/usr/bin/env bash
# The bash completion of tambrel, called as bash calls it: COMP_WORDS and
# COMP_CWORD set, then the completion function; COMPREPLY checked.
# Usage: completion.sh FICHIER_DE_COMPLETION
set -u
source "$1"
echecs=0
dossier=$(mktemp -d)
trap 'rm -rf "$dossier"' EXIT
cd "$dossier"
mkdir stems
touch batterie.wav voix.flac notes.txt image.png reglage.tambrel

# Completes the command line (the last word is the one being typed) and
# compares the sorted proposals with the expected ones.
attendre() {
    local attendu=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _tambrel
    local obtenu
    obtenu=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
    if [ "$obtenu" != "$attendu" ]; then
        echo "ÉCHEC : tambrel ${*:2} → « $obtenu », attendu « $attendu »"
        echecs=$((echecs + 1))
    fi
}

attendre "render rendre" tambrel r
attendre "auto" tambrel au
attendre "--help" tambrel --h
attendre "--sans-compensation --sauver-etat --save-state --silencieux --sortie --speed --state --sustain" tambrel rendre --s
attendre "--sauver-etat" tambrel render in.wav --sau
attendre "--silencieux" tambrel auto --si
attendre "full high low" tambrel rendre --focus ""
attendre "low" tambrel rendre x.wav --focus l
attendre "low" tambrel rendre --focus = l      # --focus=l, as bash splits it
attendre "aiff caf flac rf64 w64 wav" tambrel rendre --format ""
attendre "16 24 32 32f" tambrel rendre --bits ""
attendre "lv2 vst3" tambrel rendre --hote ""
attendre "off on" tambrel rendre --clip o
attendre "batterie.wav stems voix.flac" tambrel rendre ""
attendre "batterie.wav" tambrel render b
attendre "batterie.wav stems voix.flac" tambrel capture x.png --entree ""
attendre "image.png stems" tambrel capture ""
attendre "batterie.wav image.png notes.txt reglage.tambrel stems voix.flac" tambrel etat ""
attendre "" tambrel rendre --attaque ""
attendre "" tambrel mixer --a
[ $echecs -eq 0 ] && echo "complétion : tout va bien"
exit $((echecs > 0))
