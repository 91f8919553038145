#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in and puts the VST3
# and LV2 bundles where Linux hosts look for them.
set -euo pipefail
racine="$(cd "$(dirname "$0")/.." && pwd)"
bash "$racine/scripts/construire.sh"

artefacts="$racine/build/source/Tambrel_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Tambrel.vst3" "$HOME/.lv2/Tambrel.lv2"
cp -r "$artefacts/VST3/Tambrel.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Tambrel.lv2" "$HOME/.lv2/"
echo "Tambrel installé : $HOME/.vst3/Tambrel.vst3, $HOME/.lv2/Tambrel.lv2"
echo "Autonome : $artefacts/Standalone/Tambrel"
