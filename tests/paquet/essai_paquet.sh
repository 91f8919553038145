#!/usr/bin/env bash
# The Debian package as a user gets it: built from this build by
# scripts/paquet.sh, unpacked into a temporary root (dpkg-deb -x), and used from
# there: the packaged tambrel prints its version and renders through the
# packaged VST3 and LV2 bundles (JUCE's hosting), bit for bit as its linked
# processor does; tests_hote runs its checks on the packaged bundles; lintian
# finds no error and no warning.
# The build it packs is $TAMBREL_ARBRE (the tree that runs the test).
# Usage: essai_paquet.sh DEPOT TESTS_HOTE VST3_SO (the built VST3's binary: its
# folder names the architecture, x86_64-linux, aarch64-linux...)
set -euo pipefail
depot=$1 tests_hote=$2
arch_vst3=$(basename "$(dirname "$3")")
travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
echec() { echo "ÉCHEC : $*" >&2; exit 1; }

bash "$depot/scripts/paquet.sh" --sans-construire --sans-lintian --compression-legere "$travail" > "$travail/paquet.txt"
deb=$(echo "$travail"/tambrel_*.deb)
[ -f "$deb" ] || echec "pas de paquet : $(cat "$travail/paquet.txt")"
# lintian (the slowest part, one core) meanwhile, its info tags shown: the
# binaries' hardening is reported there.
lintian --display-info --fail-on error,warning "$deb" > "$travail/lintian.txt" 2>&1 &
lintian_pid=$!
r="$travail/racine"
dpkg-deb -x "$deb" "$r"

for f in usr/bin/tambrel usr/bin/velmoro-compagnon usr/bin/tambrel-autonome \
         "usr/lib/vst3/Tambrel.vst3/Contents/$arch_vst3/Tambrel.so" \
         usr/lib/lv2/Tambrel.lv2/manifest.ttl usr/lib/lv2/Tambrel.lv2/dsp.ttl usr/lib/lv2/Tambrel.lv2/libTambrel.so \
         usr/share/applications/fr.velmoro.tambrel.desktop usr/share/icons/hicolor/48x48/apps/tambrel.png \
         usr/share/icons/hicolor/256x256/apps/tambrel.png usr/share/bash-completion/completions/tambrel \
         usr/share/doc/tambrel/copyright usr/share/doc/tambrel/changelog.gz \
         usr/share/man/man1/tambrel.1.gz usr/share/man/man1/tambrel-autonome.1.gz usr/share/man/man1/velmoro-compagnon.1.gz; do
    [ -s "$r/$f" ] || echec "/$f manque au paquet"
done
# Stripped: no symbol table left (the plug-ins keep their dynamic symbols).
for f in "$r"/usr/bin/* "$r"/usr/lib/*/*/*.so "$r"/usr/lib/*/*/*/*/*.so; do
    ! readelf -S "$f" | grep -q '\.symtab' || echec "$f n'est pas dépouillé"
    readelf -d "$f" | grep -q NEEDED || echec "$f ne lie aucune bibliothèque ?"
done
# Depends as dpkg-shlibdeps found it, from what the binaries link.
depends=$(dpkg-deb -f "$deb" Depends)
for p in libc6 libstdc++6 libsndfile1 libasound2; do
    [[ $depends == *"$p ("* ]] || echec "Depends sans $p : $depends"
done
# The man pages render without a warning.
for page in "$r"/usr/share/man/man1/*.gz; do
    avis=$(zcat "$page" | groff -k -ww -z -man -Tutf8 2>&1) || true
    [ -z "$avis" ] || echec "$(basename "$page") : $avis"
done

# Every option the help names is in the man page and in the completion.
page=$(zcat "$r/usr/share/man/man1/tambrel.1.gz" | groff -k -man -Tutf8 2>/dev/null | sed 's/.\x08//g')
options=$("$r/usr/bin/tambrel" --help | grep -o -- '--[a-z][a-z0-9-]*' | sort -u | grep -vx -- --option) || true
[ "$(wc -w <<< "$options")" -ge 30 ] || echec "tambrel --help ne nomme que $(wc -w <<< "$options") options : $options"
for option in $options; do
    grep -q -- "$option\b" <<< "$page" || echec "la page de manuel ne parle pas de $option"
    grep -q -- "$option\b" "$r/usr/share/bash-completion/completions/tambrel" \
        || echec "la complétion ne propose pas $option"
done

# A home of its own: no ~/.lv2 of the user's in the way.
export HOME="$travail/maison"
mkdir -p "$HOME"
version=$(dpkg-deb -f "$deb" Version)
[ "$("$r/usr/bin/tambrel" --version)" = "tambrel $version" ] || echec "tambrel --version : $("$r/usr/bin/tambrel" --version)"

"$r/usr/bin/tambrel" demo "$travail/demo" > /dev/null
rendre() {
    "$r/usr/bin/tambrel" rendre "$travail/demo/source.wav" "$travail/$1.wav" --attaque 60 --sustain -40 --focus low \
        --clip "${@:2}" > "$travail/$1.txt"
}
rendre lie
rendre vst3 --hote vst3 "$r/usr/lib/vst3/Tambrel.vst3"
rendre lv2 --hote lv2 "$r/usr/lib/lv2/Tambrel.lv2"
grep -q "greffon chargé : VST3 « $r/usr/lib/vst3/Tambrel.vst3 »" "$travail/vst3.txt" || echec "$(cat "$travail/vst3.txt")"
grep -q "greffon chargé : LV2 « $r/usr/lib/lv2/Tambrel.lv2 »" "$travail/lv2.txt" || echec "$(cat "$travail/lv2.txt")"
cmp "$travail/lie.wav" "$travail/vst3.wav" || echec "le VST3 du paquet ne sonne pas comme le code lié"
cmp "$travail/lie.wav" "$travail/lv2.wav" || echec "le LV2 du paquet ne sonne pas comme le code lié"
! cmp -s "$travail/demo/source.wav" "$travail/lie.wav" || echec "le rendu n'a rien changé"

TAMBREL_VST3_ESSAI="$r/usr/lib/vst3/Tambrel.vst3" TAMBREL_LV2_ESSAI="$r/usr/lib/lv2/Tambrel.lv2" \
    "$tests_hote" --gtest_brief=1 > "$travail/hote.txt" 2>&1 || { cat "$travail/hote.txt"; echec "tests_hote sur le paquet"; }

wait $lintian_pid || { cat "$travail/lintian.txt"; echec "lintian"; }
! grep -q "hardening-" "$travail/lintian.txt" || { cat "$travail/lintian.txt"; echec "binaires sans le durcissement de Debian"; }
echo "paquet : $(basename "$deb"), $(dpkg-deb -f "$deb" Installed-Size) Kio installés"
