#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, through apt (as
# root, or through sudo). Idempotent, and quiet when everything is there.
# Usage: scripts/dependances.sh [--windows] [--liste]
#   --windows: also what the Windows build and its tests under Wine need
#   --liste: print the packages, one a line
source "$(dirname "${BASH_SOURCE[0]}")/commun.sh"

# libsndfile: the command-line host reads and writes audio files through it.
# xvfb: the window test opens the standalone app on a virtual screen.
# clang and its runtime libraries: the sanitizer trees and the fuzzers
# (libFuzzer); llvm: llvm-symbolizer, which turns their reports' addresses
# into function names (the leak suppressions match on those).
# clang-format: the layout of the sources, checked by the test command.
# lv2-dev and calf-plugins: the LV2 standard's own bundles and a peer plug-in, as
# any LV2 user has them; the hosting tests run beside them, the benchmarks
# measure the peer.
# dpkg-dev (dpkg-shlibdeps, dpkg-parsechangelog), lintian, binutils (strip),
# groff-base and man-db: the Debian package (scripts/paquet.sh) and its test.
# qemu-user: the engine's test on an emulated processor without AVX.
# ardour: a real DAW, headless (ardour7-lua, ardour7-export), in which the
# tests load, set, save, automate and render both formats. jalv, jackd2 and
# xdotool: the LV2 editor in the reference LV2 host, on the virtual screen,
# with a JACK server of the test's own, and a knob turned with the mouse.
paquets=(g++ make cmake ninja-build pkg-config juce-modules-source libgtest-dev libbenchmark-dev
         fonts-dejavu-core ccache lilv-utils xvfb clang llvm clang-format lv2-dev calf-plugins libsndfile1-dev
         dpkg-dev lintian binutils groff-base man-db qemu-user ardour jalv jackd2 xdotool)
# libFuzzer lives in the runtime package of the clang version installed
# (bookworm's clang is 14).
if command -v clang >/dev/null; then
    paquets+=("libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev")
else
    paquets+=(libclang-rt-14-dev)
fi

# The Windows build (scripts/windows.sh): MinGW-w64's cross compiler (POSIX
# threads) and its zlib, its pkg-config, Wine to run what it builds, zip for
# the archive, NSIS (makensis) for the installer. Its other libraries are
# built from Debian's source packages (dpkg-source, from dpkg-dev).
windows=0 liste=0
for option in "$@"; do
    case "$option" in
        --windows) windows=1 ;;
        --liste) liste=1 ;;
        *) echo "dependances.sh : option inconnue : $option (--windows, --liste)" >&2; exit 2 ;;
    esac
done
if [ $windows = 1 ]; then
    paquets+=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine64 zip nsis)
fi

if [ $liste = 1 ]; then
    printf '%s\n' "${paquets[@]}"
    exit 0
fi

# One query for all of them. dpkg-query names only the packages it knows, and
# exits 1 when it has never heard of one: those count as missing too.
etats=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${paquets[@]}" 2>/dev/null || true)
installes=" $(awk '$2 == "ii" { printf "%s ", $1 }' <<< "$etats") "
manquants=()
for p in "${paquets[@]}"; do
    [[ $installes == *" $p "* ]] || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
elif command -v sudo >/dev/null; then
    sudo=(sudo)
else
    echo "dependances.sh : il manque ${manquants[*]}." >&2
    echo "Sans root ni sudo, ce script ne peut pas les installer. En root, lancez :" >&2
    echo "  apt-get update && apt-get install --no-install-recommends ${manquants[*]}" >&2
    exit 2
fi

# sudo resets the environment: the frontend goes through env, after sudo.
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
echo "Installation : ${manquants[*]}"
journal=$(mktemp)
trap 'rm -f "$journal"' EXIT
if ! "${apt[@]}" update -qq > "$journal" 2>&1 ||
   ! "${apt[@]}" install -y -qq --no-install-recommends "${manquants[@]}" >> "$journal" 2>&1; then
    cat "$journal" >&2
    echo "dependances.sh : apt-get n'a pas pu installer : ${manquants[*]}" >&2
    exit 1
fi
