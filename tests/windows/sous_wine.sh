#!/usr/bin/env bash
# The Windows build, run under Wine against the Linux build's own output:
#   tambrel.exe renders the corpus as tambrel does, within one float ulp
#   (44.1 and 48 kHz, mono and stereo, neutral, dearest, and loud with the clip);
#   the same through the Windows VST3 hosted by tambrel.exe, with 72 samples of
#   latency at 48 kHz, and a state saved on one system restored on the other;
#   the editor draws as on Linux (tambrel capture);
#   tambrel.exe keeps its own link off; loaded as a host loads it, the Windows
#   VST3 says bonjour to the Linux stand-in (Winsock on loopback);
#   tambrel.exe reads FLAC, Ogg Vorbis, Opus and MP3 and writes FLAC as Linux's;
#   the installer, silent, into a prefix of its own: every file in its place,
#   the entry in Windows' list of programs, the tool on the PATH; what it
#   installed renders as Linux's, the app shows the editor on a virtual screen
#   and quits when closed; the silent uninstall takes everything away.
# Usage: sous_wine.sh ARBRE_LINUX ARBRE_WINDOWS
set -Eeuo pipefail
linux="$1" fenetres="$(cd "$2" && pwd)"

tambrel="$linux/tools/tambrel/tambrel"
essai="$linux/tests/windows/essai_windows"
compagnon="$linux/tools/compagnon/velmoro-compagnon"
exe="$fenetres/tools/tambrel/tambrel.exe"
lien="$fenetres/tests/windows/essai_lien.exe"
vst3="$fenetres/source/Tambrel_artefacts/Release/VST3/Tambrel.vst3"
installateur=$(ls "$fenetres"/Tambrel-*-windows-x64.exe 2>/dev/null | head -n 1 || true)
livraison="$fenetres/livraison"
wine=/usr/lib/wine/wine64
for f in "$tambrel" "$essai" "$compagnon" "$exe" "$lien" "$vst3" "$installateur" "$livraison" "$wine"; do
    [ -e "$f" ] || { echo "sous_wine.sh : introuvable : $f" >&2; exit 1; }
done

travail=$(mktemp -d /tmp/tambrel-wine-XXXXXX)
compagnon_pid=
fin() {
    [ -n "$compagnon_pid" ] && kill "$compagnon_pid" 2>/dev/null
    WINEPREFIX="$travail/prefixe" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    WINEPREFIX="$travail/installe" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    rm -rf "$travail"
}
trap fin EXIT

# Headless: a prefix of our own, no debug lines, no display.
export WINEPREFIX="$travail/prefixe" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
"$wine" wineboot -i >/dev/null 2>&1
windows() { echo "Z:${1//\//\\}"; } # a Linux path as a Windows program names it

echecs=0
verifier() { # NOM COMMANDE... : runs, counts a failure
    local nom="$1"
    shift
    if "$@" > "$travail/sortie" 2>&1; then
        echo "ok    $nom : $(tail -n 1 "$travail/sortie")"
    else
        echo "ÉCHEC $nom" >&2
        sed 's/^/      /' "$travail/sortie" >&2
        echecs=$((echecs + 1))
    fi
}

"$essai" corpus "$travail"
neutre=()
cher=(--attaque 100 --sustain -100 --focus low)
fort=(--attaque 80 --sortie 12 --clip on)

# ------------------------------------------------------------------ the renders
hote() { # ENTREE SORTIE [options]: tambrel.exe through the Windows VST3
    local entree="$1" sortie="$2"
    shift 2
    "$wine" "$exe" rendre "$(windows "$entree")" "$(windows "$sortie")" --hote vst3 "$(windows "$vst3")" "$@"
}
rendu_exe() { # ENTREE REFERENCE SORTIE [réglages]
    local entree="$1" reference="$2" sortie="$3"
    shift 3
    "$wine" "$exe" rendre "$(windows "$entree")" "$(windows "$sortie")" "$@" >/dev/null && "$essai" comparer "$reference" "$sortie"
}
rendu_vst3() { # ENTREE REFERENCE SORTIE [réglages]
    local entree="$1" reference="$2" sortie="$3"
    shift 3
    hote "$entree" "$sortie" "$@" > "$sortie.txt" && grep -q "latence 72 " "$sortie.txt" || { cat "$sortie.txt"; return 1; }
    "$essai" comparer "$reference" "$sortie"
}
rendu_linux_etat() { # ENTREE REFERENCE SORTIE ETAT
    "$tambrel" rendre "$1" "$3" --etat "$4" >/dev/null && "$essai" comparer "$2" "$3"
}

for entree in stereo-48000 mono-48000 stereo-44100 mono-44100; do
    for reglage in neutre cher fort; do
        declare -n r="$reglage"
        l="$travail/$entree-$reglage-linux.wav"
        "$tambrel" rendre "$travail/$entree.wav" "$l" "${r[@]}" >/dev/null
        verifier "tambrel.exe rendre $entree $reglage" rendu_exe "$travail/$entree.wav" "$l" "$travail/$entree-$reglage-windows.wav" "${r[@]}"
        unset -n r
    done
done

# A truncated file: the header is read at its own offsets on Windows too, and
# the render is of what is there.
tronque() {
    head -c 500000 "$travail/stereo-48000.wav" > "$travail/tronque.wav"
    "$tambrel" rendre "$travail/tronque.wav" "$travail/tronque-linux.wav" >/dev/null 2>&1
    "$wine" "$exe" rendre "$(windows "$travail/tronque.wav")" "$(windows "$travail/tronque-windows.wav")" 2>&1 >/dev/null |
        grep "est tronqué : l'en-tête annonce 2,000 s" &&
        "$essai" comparer "$travail/tronque-linux.wav" "$travail/tronque-windows.wav"
}
verifier "fichier tronqué" tronque

# libsndfile's codecs, built for Windows from the sources of Debian's own: the
# files decode to Linux's samples (Vorbis built with Debian's flags), so the
# renders are Linux's. FLAC is the one of them the tool writes (as on Linux):
# the same bytes.
for entree in stereo-44100.flac stereo-48000.ogg stereo-48000.opus stereo-44100.mp3; do
    l="$travail/$entree-linux.wav"
    "$tambrel" rendre "$travail/$entree" "$l" "${cher[@]}" >/dev/null
    verifier "tambrel.exe lit $entree" rendu_exe "$travail/$entree" "$l" "$travail/$entree-windows.wav" "${cher[@]}"
done
ecrit_flac() {
    "$tambrel" rendre "$travail/stereo-48000.wav" "$travail/linux.flac" "${fort[@]}" >/dev/null &&
        rendu_exe "$travail/stereo-48000.wav" "$travail/linux.flac" "$travail/windows.flac" "${fort[@]}" &&
        cmp "$travail/linux.flac" "$travail/windows.flac" && echo "les mêmes octets"
}
verifier "tambrel.exe écrit du FLAC" ecrit_flac

# ------------------------------------------------------ the Windows VST3, hosted
for reglage in neutre cher fort; do
    declare -n r="$reglage"
    verifier "VST3 Windows hébergé, $reglage" rendu_vst3 "$travail/stereo-48000.wav" "$travail/stereo-48000-$reglage-linux.wav" \
        "$travail/stereo-48000-$reglage-vst3.wav" "${r[@]}"
    unset -n r
done

# A state written by one system, restored by the other: the same render.
"$tambrel" etat --ecrire "$travail/linux.etat" "${cher[@]}" >/dev/null
verifier "état de Linux restauré par le VST3 Windows" rendu_vst3 "$travail/stereo-48000.wav" \
    "$travail/stereo-48000-cher-linux.wav" "$travail/etat-linux.wav" --etat "$(windows "$travail/linux.etat")"
hote "$travail/stereo-48000.wav" "$travail/jete.wav" "${fort[@]}" --sauver-etat "$(windows "$travail/windows.etat")" >/dev/null
verifier "état du VST3 Windows restauré par Linux" rendu_linux_etat "$travail/stereo-48000.wav" \
    "$travail/stereo-48000-fort-linux.wav" "$travail/etat-windows.wav" "$travail/windows.etat"

# ------------------------------------------------------------------ the editor
# The same window as on Linux, after the same sound: the fonts the binary
# carries, the same layout.
capture() {
    "$tambrel" capture "$travail/linux.png" --attaque 60 >/dev/null &&
        "$wine" "$exe" capture "$(windows "$travail/windows.png")" --attaque 60 >/dev/null &&
        "$essai" images "$travail/linux.png" "$travail/windows.png"
}
verifier "l'éditeur de tambrel.exe dessiné comme sous Linux" capture

# ------------------------------------------------------------------- the link
# The stand-in takes the first free port of the link's six, as the companion
# does; the plug-in tries them in turn. tambrel.exe's own processor keeps its
# link off, as tambrel's does; a VST3 loaded as a host loads it says bonjour.
mkfifo "$travail/commandes"
"$compagnon" < "$travail/commandes" > "$travail/compagnon.txt" 2>&1 &
compagnon_pid=$!
exec 3> "$travail/commandes"
sleep 1
hors_ligne() {
    "$wine" "$exe" rendre "$(windows "$travail/mono-48000.wav")" "$(windows "$travail/muet.wav")" >/dev/null &&
        "$wine" "$exe" capture "$(windows "$travail/muet.png")" >/dev/null && sleep 1 &&
        grep "à l'écoute" "$travail/compagnon.txt" && ! grep '^\[' "$travail/compagnon.txt"
}
verifier "tambrel.exe rendre et capture, le lien coupé" hors_ligne
bonjour() { "$wine" "$lien" "$(windows "$vst3")" 5 && grep "bonjour" "$travail/compagnon.txt"; }
verifier "le VST3 Windows dit bonjour au compagnon" bonjour
echo quitter >&3
exec 3>&-
wait "$compagnon_pid" || true
compagnon_pid=

# ------------------------------------------------------------- the installer
# Silent (/S), the tool's folder put on the PATH (/CHEMIN), into a fresh prefix.
installe="$travail/installe"
c="$installe/drive_c"
dossier="$c/Program Files/Velmoro/Tambrel"
bundle="$c/Program Files/Common Files/VST3/Tambrel.vst3"
menu="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmoro"
cle='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tambrel'
dans() { WINEPREFIX="$installe" "$@"; } # in the installer's prefix
dans "$wine" wineboot -i >/dev/null 2>&1
installer() {
    dans "$wine" "$(windows "$installateur")" /S /CHEMIN && dans /usr/lib/wine/wineserver64 -w || return 1
    # What ships, byte for byte, where Windows programs look for it.
    cmp "$livraison/tambrel.exe" "$dossier/tambrel.exe" &&
        cmp "$livraison/tambrel-autonome.exe" "$dossier/tambrel-autonome.exe" &&
        diff -r "$livraison/Tambrel.vst3" "$bundle" &&
        [ -f "$dossier/desinstaller-tambrel.exe" ] && [ -f "$menu/Tambrel.lnk" ] || return 1
    dans "$wine" reg query "$cle" | tr -d '\r' > "$travail/cle.txt" || return 1
    local v
    for v in 'DisplayName +REG_SZ +Tambrel' 'Publisher +REG_SZ +Velmoro' 'DisplayVersion +REG_SZ +[0-9]+\.[0-9]+\.[0-9]+' \
             'DisplayIcon +REG_SZ +C:\\Program Files\\Velmoro\\Tambrel\\desinstaller-tambrel\.exe,0' \
             'QuietUninstallString +REG_SZ +"C:\\Program Files\\Velmoro\\Tambrel\\desinstaller-tambrel\.exe" /S'; do
        grep -Eq "^ +$v\s*$" "$travail/cle.txt" || { echo "pas de « $v » dans :"; cat "$travail/cle.txt"; return 1; }
    done
    # The size Windows shows, in KiB: what the folder and the bundle hold.
    local taille du
    taille=$(( $(sed -n 's/^ *EstimatedSize *REG_DWORD *//p' "$travail/cle.txt") ))
    du=$(( $(du -sk --apparent-size "$dossier" | cut -f1) + $(du -sk --apparent-size "$bundle" | cut -f1) ))
    [ $((taille * 100)) -ge $((du * 95)) ] && [ $((taille * 100)) -le $((du * 105)) ] ||
        { echo "EstimatedSize $taille Kio pour $du Kio installés"; return 1; }
    dans "$wine" reg query 'HKCU\Environment' /v Path | grep -qF 'C:\Program Files\Velmoro\Tambrel' ||
        { echo "le dossier de l'outil n'est pas dans le PATH"; return 1; }
    echo "fichiers, entrée de désinstallation ($taille Kio), PATH"
}
verifier "installation silencieuse" installer

# What was installed, run from where it was installed.
outil_installe='C:\Program Files\Velmoro\Tambrel\tambrel.exe'
vst3_installe='C:\Program Files\Common Files\VST3\Tambrel.vst3'
rendu_installe() {
    dans "$wine" "$outil_installe" rendre "$(windows "$travail/stereo-48000.wav")" "$(windows "$travail/installe.wav")" \
        "${cher[@]}" >/dev/null && "$essai" comparer "$travail/stereo-48000-cher-linux.wav" "$travail/installe.wav"
}
verifier "tambrel.exe installé" rendu_installe
vst3_installe() {
    dans "$wine" "$outil_installe" rendre "$(windows "$travail/stereo-48000.wav")" "$(windows "$travail/installe-vst3.wav")" \
        --hote vst3 "$vst3_installe" "${fort[@]}" > "$travail/installe-vst3.txt" && grep -q "latence 72 " "$travail/installe-vst3.txt" ||
        { cat "$travail/installe-vst3.txt"; return 1; }
    "$essai" comparer "$travail/stereo-48000-fort-linux.wav" "$travail/installe-vst3.wav"
}
verifier "VST3 installé, hébergé par tambrel.exe installé" vst3_installe

# The app, on a virtual screen of its own: the editor as it opens (no sound yet).
# The prefix's session ends first: its desktop process, started by the
# programs before without a display, would be the app's.
fenetre() {
    dans /usr/lib/wine/wineserver64 -w
    "$tambrel" capture "$travail/autonome-linux.png" --entree "$travail/vide.wav" >/dev/null &&
        "$essai" fenetre "$travail/autonome-linux.png" "$travail/autonome.png" "$travail/autonome.txt" \
            env WINEPREFIX="$installe" "$wine" 'C:\Program Files\Velmoro\Tambrel\tambrel-autonome.exe' ||
        { tail -n 20 "$travail/autonome.txt"; return 1; }
}
verifier "l'application autonome installée montre l'éditeur et se ferme" fenetre

desinstaller() {
    dans "$wine" 'C:\Program Files\Velmoro\Tambrel\desinstaller-tambrel.exe' /S && dans /usr/lib/wine/wineserver64 -w || return 1
    local restes
    restes=$(find "$c" -iname '*tambrel*' -o -iname 'velmoro')
    [ -z "$restes" ] || { echo "restent : $restes"; return 1; }
    ! dans "$wine" reg query "$cle" >/dev/null 2>&1 || { echo "l'entrée de désinstallation reste"; return 1; }
    ! dans "$wine" reg query 'HKCU\Environment' /v Path 2>/dev/null | grep -qF 'Velmoro' || { echo "le PATH garde le dossier"; return 1; }
    echo "plus un fichier, plus d'entrée, le PATH rendu"
}
verifier "désinstallation silencieuse" desinstaller

[ "$echecs" -eq 0 ] || { echo "sous_wine.sh : $echecs échec(s)" >&2; exit 1; }
echo "sous_wine.sh : tout concorde"
