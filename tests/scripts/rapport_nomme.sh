#!/usr/bin/env bash
# A sanitizer report names the function it blames (llvm-symbolizer installed,
# the suppressions file read): a leak made on purpose comes out by name.
# Usage: rapport_nomme.sh FUITE_VOLONTAIRE
set -uo pipefail
if rapport=$("$1" 2>&1); then
    echo "rapport_nomme.sh : la fuite volontaire n'a pas été signalée" >&2
    exit 1
fi
grep -q 'LeakSanitizer' <<< "$rapport" && grep -q 'in fuiteVolontaire' <<< "$rapport" || { echo "$rapport"; exit 1; }
