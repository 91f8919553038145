#!/usr/bin/env bash
# Cross-builds the Windows x64 plug-in and command-line host with MinGW-w64,
# into build-windows/ (or $TAMBREL_ARBRE_WINDOWS):
#   Tambrel.vst3 (the Windows bundle layout) and tambrel.exe, both carrying
#   their runtimes, checked to import only Windows' own DLLs;
#   Tambrel-windows-x64.zip with both.
# The libraries that Debian's JUCE takes from the system (libjpeg, libpng) and
# libsndfile have no MinGW package: they are built, static, from Debian's own
# source packages, which apt downloads and checks against the archive's signed
# index, once.
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
installer_dependances --windows
source "$racine/scripts/cache.sh"

fenetres="${TAMBREL_ARBRE_WINDOWS:-$racine/build-windows}"
prefixe="$fenetres/bibliotheques"
sources="$fenetres/sources"
mkdir -p "$prefixe" "$sources"
boite=x86_64-w64-mingw32

# --------------------------------------------------------------- the libraries
# apt with the machine's own archives as deb-src, in a configuration of its own
# (nothing of the system's apt is changed).
apt_sources() {
    local conf="$sources/apt"
    apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$conf/parties"
                 -o Dir::State::Lists="$conf/listes" -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
                 -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
    [ -f "$conf/listes/.lu" ] && return 0
    rm -rf "$conf"
    mkdir -p "$conf/listes/partial" "$conf/parties"
    # Both formats; a pattern that matches no file stays as it is, and is skipped.
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        if [ -f "$f" ]; then
            sed 's/^Types:.*deb\b.*/Types: deb-src/' "$f"
            echo
        fi
    done > "$conf/parties/sources.sources"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        if [ -f "$f" ]; then
            sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"
        fi
    done > "$conf/parties/sources.list"
    find "$conf/parties" -type f -empty -delete
    apt-get "${apt_options[@]}" -qq update
    touch "$conf/listes/.lu"
}

# Unpacks the newest version of a source package the archive still serves
# (a mirror can list a security update it does not hold yet) into $sources/$1.
telecharger() {
    local paquet="$1" version
    [ -d "$sources/$paquet" ] && return 0
    apt_sources
    local dossier="$sources/telechargement-$paquet"
    rm -rf "$dossier" && mkdir -p "$dossier"
    for version in $(apt-cache "${apt_options[@]}" showsrc "$paquet" | sed -n 's/^Version: //p' | sort -rV); do
        if (cd "$dossier" && apt-get "${apt_options[@]}" -qq source --download-only "$paquet=$version" >/dev/null 2>&1); then
            # dpkg-source checks the files against the .dsc apt verified.
            (cd "$dossier" && dpkg-source -x ./*.dsc "$sources/$paquet" >/dev/null 2>&1)
            rm -rf "$dossier"
            echo "$paquet $version" >> "$sources/versions"
            return 0
        fi
    done
    echo "windows.sh : aucune version de la source de $paquet n'a pu être téléchargée" >&2
    return 1
}

# The libraries find each other in the prefix, through CMake and pkg-config.
export PKG_CONFIG_LIBDIR="$prefixe/lib/pkgconfig:/usr/$boite/lib/pkgconfig"

# Builds a source package, static, into the prefix; once for the same options
# (the mark names them). Their own build's lines go to a log, shown if it fails.
marque() { echo "$prefixe/.$1-$(echo "${@:2}" "$carte" | md5sum | cut -c1-8)"; }
construire_paquet() { # PAQUET COMMANDE OPTIONS...
    local paquet="$1" journal="$sources/$1.log"
    shift
    if ! "$@" > "$journal" 2>&1; then
        tail -n 30 "$journal" >&2
        echo "windows.sh : la construction de $paquet a échoué (journal : $journal)" >&2
        return 1
    fi
    touch "$(marque "$paquet" "${@:2}")"
}
# The paths their sources name (asserts) are told relative to the tree, so
# that where the tree lies does not change the binaries.
carte="-ffile-prefix-map=$fenetres=."
# Its CMake project, in the folder given (the package's top by default).
bibliotheque_dans() { # PAQUET DOSSIER [options CMake]
    local paquet="$1" dossier="$2"
    shift 2
    [ -f "$(marque "$paquet" "$@")" ] && return 0
    telecharger "$paquet"
    cmake_paquet() {
        local b="$sources/$paquet-construction"
        cmake -S "$sources/$paquet/$dossier" -B "$b" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_TOOLCHAIN_FILE="$racine/cmake/MinGW64.cmake" -DTAMBREL_PREFIXE_WINDOWS="$prefixe" \
            -DCMAKE_INSTALL_PREFIX="$prefixe" -DCMAKE_C_COMPILER_LAUNCHER=ccache -DBUILD_SHARED_LIBS=OFF \
            -DCMAKE_C_FLAGS_RELEASE="-O3 -DNDEBUG $carte" "$@" &&
            cmake --build "$b" -j"$TAMBREL_TACHES" && cmake --install "$b"
    }
    construire_paquet "$paquet" cmake_paquet "$@"
}
bibliotheque() { bibliotheque_dans "$1" . "${@:2}"; }
# Its autotools project, configured for the cross compiler.
bibliotheque_configure() { # PAQUET [options de configure]
    local paquet="$1"
    shift
    [ -f "$(marque "$paquet" "$@")" ] && return 0
    telecharger "$paquet"
    configure_paquet() (
        local b="$sources/$paquet-construction"
        rm -rf "$b" && mkdir -p "$b" && cd "$b" &&
            "$sources/$paquet/configure" --host="$boite" --prefix="$prefixe" --disable-shared --enable-static \
                CC="ccache $boite-gcc-posix" CFLAGS="-O2 $carte" "$@" &&
            make -j"$TAMBREL_TACHES" && make install
    )
    construire_paquet "$paquet" configure_paquet "$@"
}

bibliotheque libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# JUCE reads libjpeg's internals, whose header Debian's package installs too.
cp "$sources/libjpeg-turbo/jpegint.h" "$prefixe/include/"
# JUCE includes jpeglib.h inside a namespace of its own, after windows.h, and
# names that namespace's `boolean`: the type must be declared there too, not
# skipped because Windows' rpcndr.h declared the same type globally.
sed -i 's|^#ifndef __RPCNDR_H__ .*|#if 1|' "$prefixe/include/jconfig.h"
bibliotheque libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
# libsndfile's codecs, as Debian's libsndfile links them: FLAC, Ogg Vorbis and
# Opus, MP3 read through mpg123 and written through LAME.
bibliotheque libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
# Vorbis with the flags Debian's own build ends with (its configure's, then
# Debian's -O2): the Linux tool's decoder gives the same samples.
bibliotheque libvorbis -DBUILD_TESTING=OFF -DCMAKE_C_FLAGS="-ffast-math -fsigned-char" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG $carte"
bibliotheque flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF
# Opus 1.3.1's tarball lacks files its CMake project includes: its autotools,
# whose configure fortifies unless told it is (MinGW's fortified calls live in
# a library of their own).
bibliotheque_configure opus --disable-doc --disable-extra-programs --disable-stack-protector CPPFLAGS=-D_FORTIFY_SOURCE=0
bibliotheque_dans mpg123 ports/cmake -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF
# Its paths go through Windows' shlwapi, which its pkg-config file leaves out.
sed -i 's/^Libs.private:.*/Libs.private: -lshlwapi/' "$prefixe/lib/pkgconfig/libmpg123.pc"
bibliotheque_configure lame --disable-frontend --disable-decoder --disable-gtktest --disable-analyzer-hooks
# FLAC's headers import from its DLL unless told the library is static.
bibliotheque libsndfile -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=ON -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DENABLE_CPACK=OFF -DCMAKE_C_FLAGS=-DFLAC__NO_DLL

# ---------------------------------------------- the plug-in, the app, the tool
# The standalone app's icon (and the installer's), drawn by the editor's own
# logo code: tools/logo's program, in the Linux tree.
bash "$racine/scripts/construire.sh" generer_icone
"$arbre/tools/logo/generer_icone" "$fenetres/icone" 256
# Dated with the last commit: GCC's __DATE__ and __TIME__ (JUCE's compilation
# date), and below the zip and the installer.
SOURCE_DATE_EPOCH=$(git -C "$racine" log -1 --format=%ct 2>/dev/null || stat -c %Y "$racine/CMakeLists.txt")
export SOURCE_DATE_EPOCH
configurer "$fenetres" -S "$racine" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$racine/cmake/MinGW64.cmake" \
    -DTAMBREL_PREFIXE_WINDOWS="$prefixe" -DTAMBREL_TESTS=OFF -DTAMBREL_BENCH=OFF \
    -DTAMBREL_ICONE="$fenetres/icone/256x256/apps/tambrel.png"
PATH="$racine/cmake/windows:$PATH" cmake --build "$fenetres" -j"$TAMBREL_TACHES" \
    --target Tambrel_VST3 Tambrel_Standalone tambrel essai_lien

artefacts="$fenetres/source/Tambrel_artefacts/Release"
vst3="$artefacts/VST3/Tambrel.vst3"
autonome="$artefacts/Standalone/Tambrel.exe"
exe="$fenetres/tools/tambrel/tambrel.exe"

# Only Windows' own DLLs: nothing of MinGW's runtime may be needed beside them.
for binaire in "$vst3/Contents/x86_64-win/Tambrel.vst3" "$autonome" "$exe"; do
    etrangeres=$("$boite-objdump" -p "$binaire" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
        grep -vxE '(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|shlwapi|version|winmm|ws2_32|wininet|imm32|uuid|rpcrt4|msvcrt|dwmapi|crypt32|iphlpapi|netapi32|setupapi|winspool\.drv|api-ms-win-[a-z0-9-]+|opengl32|dxgi|d2d1|dwrite|d3d11|usp10|mpr|wsock32|userenv|bcrypt|shcore)\.dll' || true)
    if [ -n "$etrangeres" ]; then
        echo "windows.sh : $(basename "$binaire") dépend de DLL qui ne sont pas celles de Windows : $etrangeres" >&2
        exit 1
    fi
done

# ------------------------------------------------------ the zip, the installer
# What ships, under the names it ships with: the standalone app is
# tambrel-autonome.exe, as on Linux (Windows' file names ignore case, and
# Tambrel.exe would be tambrel.exe). Everything is dated with the last commit,
# so that the same sources give the same zip and the same installer (makensis
# takes SOURCE_DATE_EPOCH for its own date too).
livraison="$fenetres/livraison"
rm -rf "$livraison" && mkdir -p "$livraison"
cp -r "$vst3" "$livraison/"
cp "$exe" "$livraison/tambrel.exe"
cp "$autonome" "$livraison/tambrel-autonome.exe"
find "$livraison" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

archive="$fenetres/Tambrel-windows-x64.zip"
rm -f "$archive"
(cd "$livraison" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort | TZ=UTC zip -qX "$archive" -@)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$fenetres/CMakeCache.txt")
installateur="$fenetres/Tambrel-$version-windows-x64.exe"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DLIVRAISON="$livraison" -DLICENCE="$racine/LICENSE" \
    -DICONE="$artefacts/../JuceLibraryCode/icon.ico" -DSORTIE="$installateur" "$racine/resources/windows/Tambrel.nsi"
echo "Windows : $vst3, $autonome, $exe, $archive, $installateur"
