# Sourced by the build scripts (with $racine set): how each sanitizer tree is
# configured and the sanitizers' run-time settings, in one place.
#
# build-asan: clang, ASan + UBSan, with libFuzzer's coverage hooks on
# everything, so the one tree runs the whole suite and builds the fuzzers.
# build-tsan: clang, TSan, the suite.
# Neither builds the plug-in's formats: the tests that load the bundles run in
# the plain tree (build/), and the formats would compile JUCE once more.

arbre_sanitiseur() {
    case "$1" in
        adresse) echo "$racine/build-asan" ;;
        fil) echo "$racine/build-tsan" ;;
        *) echo "genre inconnu : $1 (adresse ou fil)" >&2; return 2 ;;
    esac
}

# Their options are CMakePresets.json's, which IDEs read too.
configurer_sanitiseur() {
    local genre="$1" dossier
    dossier="$(arbre_sanitiseur "$genre")"
    configurer "$dossier" -S "$racine" --preset "$genre"
}

# Leaks are reported; a report fails the test or the fuzzer that made it.
# (CMakePresets.json's test presets set the same; the test prereglages
# checks that they agree.)
# Paths are quoted: the sanitizers split their options at spaces and colons.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=\"$racine/tests/lsan.supp\":print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=\"$racine/tests/tsan.supp\""
