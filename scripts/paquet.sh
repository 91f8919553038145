#!/usr/bin/env bash
# Builds the Debian package tambrel_<version>_<arch>.deb from the Release
# build in build/ (or $TAMBREL_ARBRE): the VST3 and LV2 bundles in /usr/lib/vst3 and /usr/lib/lv2,
# tambrel, velmoro-compagnon and the standalone app (tambrel-autonome) in
# /usr/bin with its desktop entry and icons, the man pages, the bash
# completion, the copyright and the changelog. Binaries are stripped as
# dh_strip does; Depends comes from dpkg-shlibdeps. lintian then checks it
# (an error fails the script).
#
# Usage: scripts/paquet.sh [--sans-construire] [--sans-lintian] [--compression-legere] [DOSSIER]
#   DOSSIER: where the .deb goes (the current folder by default).
#   --sans-construire: take the build and the installed packages as
#     they are (the tests do: they come after the build and its installation).
#   --sans-lintian: skip lintian.
#   --compression-legere: gzip -1 instead of xz (the same contents, packed in
#     a second instead of twenty; for the tests).
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
construire=1 lintian=1 compression=() sortie=$PWD
for a in "$@"; do
    case $a in
        --sans-construire) construire=0 ;;
        --sans-lintian) lintian=0 ;;
        --compression-legere) compression=(-Zgzip -z1) ;;
        -*) echo "paquet.sh : option inconnue : $a" >&2; exit 2 ;;
        *) sortie=$(cd "$a" && pwd) ;;
    esac
done

cibles=(Tambrel_VST3 Tambrel_LV2 Tambrel_Standalone tambrel velmoro-compagnon generer_icone)
[ $construire = 1 ] && bash "$racine/scripts/construire.sh" "${cibles[@]}"

build="$arbre"
artefacts="$build/source/Tambrel_artefacts/Release"
ressources="$racine/resources/paquet"
for f in "$artefacts/VST3/Tambrel.vst3" "$artefacts/LV2/Tambrel.lv2/manifest.ttl" "$artefacts/Standalone/Tambrel" \
         "$build/tools/tambrel/tambrel" "$build/tools/compagnon/velmoro-compagnon" "$build/tools/logo/generer_icone"; do
    [ -e "$f" ] || { echo "paquet.sh : $f manque (bash scripts/construire.sh ${cibles[*]})" >&2; exit 1; }
done

# One version everywhere: the project's, the changelog's, the man pages'.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
version_journal=$(dpkg-parsechangelog -l "$ressources/changelog" -S Version)
if [ "$version" != "$version_journal" ]; then
    echo "paquet.sh : le projet est en $version, resources/paquet/changelog en $version_journal" >&2
    exit 1
fi
for page in "$ressources"/*.1; do
    grep -q "\"Tambrel $version\"" "$page" || { echo "paquet.sh : $page ne dit pas Tambrel $version" >&2; exit 1; }
done
arch=$(dpkg --print-architecture)
deb="$sortie/tambrel_${version}_${arch}.deb"

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
r="$travail/racine"
doc="$r/usr/share/doc/tambrel"
install -d "$r/usr/bin" "$r/usr/lib/vst3" "$r/usr/lib/lv2" "$r/usr/share/man/man1" "$r/usr/share/applications" \
    "$r/usr/share/bash-completion/completions" "$doc" "$r/DEBIAN"

cp -r "$artefacts/VST3/Tambrel.vst3" "$r/usr/lib/vst3/"
cp -r "$artefacts/LV2/Tambrel.lv2" "$r/usr/lib/lv2/"
install -m 755 "$build/tools/tambrel/tambrel" "$r/usr/bin/tambrel"
install -m 755 "$build/tools/compagnon/velmoro-compagnon" "$r/usr/bin/velmoro-compagnon"
install -m 755 "$artefacts/Standalone/Tambrel" "$r/usr/bin/tambrel-autonome"
"$build/tools/logo/generer_icone" "$r/usr/share/icons/hicolor" 48 64 128 256
install -m 644 "$ressources/fr.velmoro.tambrel.desktop" "$r/usr/share/applications/"
install -m 644 "$ressources/tambrel.bash" "$r/usr/share/bash-completion/completions/tambrel"
for page in "$ressources"/*.1; do
    gzip -9n < "$page" > "$r/usr/share/man/man1/$(basename "$page").gz"
done
install -m 644 "$ressources/copyright" "$doc/copyright"
gzip -9n < "$ressources/changelog" > "$doc/changelog.gz"

# Modes as Debian wants them: folders 755, files 644, programs 755 (shared
# objects, loaded rather than run, 644).
find "$r" -type d -exec chmod 755 {} +
find "$r" -type f -exec chmod 644 {} +
chmod 755 "$r"/usr/bin/*

# Stripped as dh_strip does: debugging symbols and the .comment/.note sections
# out; the plug-ins keep their dynamic symbols (the hosts' entry points).
for f in "$r"/usr/bin/*; do
    strip --remove-section=.comment --remove-section=.note "$f"
done
find "$r/usr/lib" -name '*.so' -exec strip --remove-section=.comment --remove-section=.note --strip-unneeded {} +

# Depends from the libraries the binaries link, as dpkg-shlibdeps finds them
# (it wants a debian/control beside it).
mkdir -p "$travail/debian"
printf 'Source: tambrel\n\nPackage: tambrel\nArchitecture: any\n' > "$travail/debian/control"
binaires=("$r"/usr/bin/* $(find "$r/usr/lib" -name '*.so'))
# Its message is printed before the temporary folder goes.
if ! shlibs=$(cd "$travail" && dpkg-shlibdeps -O "${binaires[@]}" 2>"$travail/shlibdeps.txt"); then
    cat "$travail/shlibdeps.txt" >&2
    echo "paquet.sh : dpkg-shlibdeps a échoué" >&2
    exit 1
fi
depends=$(sed -n 's/^shlibs:Depends=//p' <<< "$shlibs")
[ -n "$depends" ] || { cat "$travail/shlibdeps.txt" >&2; echo "paquet.sh : dpkg-shlibdeps n'a rien trouvé" >&2; exit 1; }
# The X11 libraries that JUCE opens at run time (dlopen) for every window,
# invisible to dpkg-shlibdeps: needed by the standalone app and by the
# plug-ins' editors, not by the command-line tools.
recommandes="libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2, libxrender1"

taille=$(du -sk --exclude=DEBIAN "$r" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@TAILLE@/$taille/" -e "s/@DEPENDS@/$depends/" \
    -e "s/@RECOMMANDES@/$recommandes/" "$ressources/control" > "$r/DEBIAN/control"
(cd "$r" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$r/DEBIAN/md5sums"
chmod 644 "$r/DEBIAN/control" "$r/DEBIAN/md5sums"

# Reproducible: every date is the changelog's.
export SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$ressources/changelog" -S Timestamp)
find "$r" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
dpkg-deb --root-owner-group "${compression[@]}" --build "$r" "$deb" >/dev/null
echo "paquet : $deb ($(du -h "$deb" | cut -f1))"

if [ $lintian = 1 ]; then
    lintian --display-info "$deb"
fi
