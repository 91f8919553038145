#!/usr/bin/env bash
# The standalone app without a display says so in French and exits 1; with
# --help it prints its usage and exits 0. Neither opens a window.
# Usage: autonome_sans_ecran.sh AUTONOME
set -uo pipefail
autonome=$1
sortie=$(DISPLAY= WAYLAND_DISPLAY= timeout 20 "$autonome" 2>&1)
code=$?
[ "$code" = 1 ] || { echo "sans écran : code $code au lieu de 1 : $sortie" >&2; exit 1; }
grep -q "aucun écran" <<< "$sortie" || { echo "sans écran : $sortie" >&2; exit 1; }
sortie=$(DISPLAY= timeout 20 "$autonome" --help 2>&1)
code=$?
[ "$code" = 0 ] && grep -q "utilisation : tambrel-autonome" <<< "$sortie" || { echo "--help : code $code : $sortie" >&2; exit 1; }
