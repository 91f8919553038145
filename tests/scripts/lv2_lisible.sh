#!/usr/bin/env bash
# lilv reads the built LV2 bundle's data as any LV2 host would: its name, its
# latency port and its class. The build's folder comes first on LV2_PATH; the
# standard's own bundles come from /usr/lib/lv2.
# Usage: lv2_lisible.sh DOSSIER_DES_BUNDLES LV2INFO URI
set -euo pipefail
dossier=$1 lv2info=$2 uri=$3
sortie=$(LV2_PATH="$dossier:/usr/lib/lv2" "$lv2info" "$uri")
for motif in 'Name: *Tambrel' 'Latency' 'Class: *Dynamics'; do
    grep -q "$motif" <<< "$sortie" || { echo "$sortie"; echo "lv2_lisible.sh : « $motif » absent" >&2; exit 1; }
done
