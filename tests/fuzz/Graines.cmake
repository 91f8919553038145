# Every seed of the fuzz targets, replayed once through the targets' own checks
# in every build of the suite (the fuzzers themselves need clang): a seed that
# once broke an invariant is checked on every run, quick runs included. Each
# target's entry point takes a name of its own here.
set_source_files_properties(fuzz/FuzzEtat.cpp PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=graineEtat)
set_source_files_properties(fuzz/FuzzLien.cpp PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=graineLien)
set_source_files_properties(fuzz/FuzzClasseur.cpp PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=graineClasseur)
set_source_files_properties(fuzz/FuzzMoteur.cpp PROPERTIES COMPILE_DEFINITIONS LLVMFuzzerTestOneInput=graineMoteur)
tambrel_ajouter_tests(tests_graines
    SOURCES fuzz/Graines.cpp fuzz/FuzzEtat.cpp fuzz/FuzzLien.cpp fuzz/FuzzClasseur.cpp fuzz/FuzzMoteur.cpp
    LIENS tambrel_processeur GTest::gtest_main)
target_compile_definitions(tests_graines PRIVATE TAMBREL_GRAINES="${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus")
