#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent and
# quiet when everything is already there.
set -euo pipefail

# libsndfile: the command-line host reads and writes audio files through it.
# xvfb: the window test opens the standalone app on a virtual screen.
# clang and its runtime libraries: the fuzzers (libFuzzer).
# clang-format: the layout of the sources, checked by the test command.
# lv2-dev and calf-plugins: the LV2 standard's own bundles and a peer plug-in, as
# any LV2 user has them; the hosting tests run beside them, the benchmarks
# measure the peer.
# dpkg-dev (dpkg-shlibdeps, dpkg-parsechangelog), lintian, binutils (strip),
# groff-base and man-db: the Debian package (scripts/paquet.sh) and its test.
paquets=(g++ make cmake pkg-config juce-modules-source libgtest-dev libbenchmark-dev
         fonts-dejavu-core ccache lilv-utils xvfb clang clang-format lv2-dev calf-plugins libsndfile1-dev
         dpkg-dev lintian binutils groff-base man-db)
# libFuzzer lives in the runtime package of the clang version installed.
if command -v clang >/dev/null; then
    paquets+=("libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev")
else
    paquets+=(libclang-rt-14-dev)
fi

# One query for all of them: the names of those installed.
installes=" $(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${paquets[@]}" 2>/dev/null | awk '$2 == "ii" { printf "%s ", $1 }') "
manquants=()
for p in "${paquets[@]}"; do
    [[ $installes == *" $p "* ]] || manquants+=("$p")
done
[ ${#manquants[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installation : ${manquants[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}" >/dev/null
