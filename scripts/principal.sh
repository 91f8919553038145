#!/usr/bin/env bash
# The main job: installs what is missing, builds the plug-in, puts the VST3 and
# LV2 bundles where Linux hosts look for them, installs the command-line host
# in ~/.local/bin and renders the built-in demo into ./tambrel-demo, with a
# picture of the plug-in's window after it (editeur.png).
racine="$(cd "$(dirname "$0")/.." && pwd)"
source "$racine/scripts/commun.sh"
# Only what it installs and runs: the tests and benchmarks are the test command's.
bash "$racine/scripts/construire.sh" Tambrel_VST3 Tambrel_LV2 Tambrel_Standalone tambrel

artefacts="$arbre/source/Tambrel_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/Tambrel.vst3" "$HOME/.lv2/Tambrel.lv2"
cp -r "$artefacts/VST3/Tambrel.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Tambrel.lv2" "$HOME/.lv2/"
install -m 755 "$arbre/tools/tambrel/tambrel" "$HOME/.local/bin/tambrel"
echo "Tambrel installé : $HOME/.vst3/Tambrel.vst3, $HOME/.lv2/Tambrel.lv2, $HOME/.local/bin/tambrel"
echo "Autonome : $artefacts/Standalone/Tambrel"

"$HOME/.local/bin/tambrel" demo
"$HOME/.local/bin/tambrel" capture tambrel-demo/editeur.png --attaque 60
