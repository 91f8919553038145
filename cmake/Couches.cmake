# The layers of source/ as targets, and the AVX2 copies of a file.

# A folder's include root: a directory that holds only a link named after the
# folder, so that a file writes "engine/Moteur.h" and finds only the folders of
# the targets it links. A target takes its own folder's root (PUBLIC for
# its users too, PRIVATE for itself only).
function(tambrel_racine cible portee)
    foreach(dossier IN LISTS ARGN)
        set(racine ${CMAKE_BINARY_DIR}/racines/${dossier})
        if(NOT IS_SYMLINK ${racine}/${dossier})
            file(MAKE_DIRECTORY ${racine})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/source/${dossier} ${racine}/${dossier} SYMBOLIC)
        endif()
        target_include_directories(${cible} ${portee} ${racine})
    endforeach()
endfunction()

# x86-64, where the AVX2 copies exist.
set(TAMBREL_X86_64 OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND NOT CMAKE_OSX_ARCHITECTURES MATCHES "arm64")
    set(TAMBREL_X86_64 ON)
endif()

# The second copy's instruction set: AVX2 and FMA, which come together in
# the processors that have AVX2 (vecteurs/Copies.h checks both). The code
# fuses multiply-adds where it says so (fusionner); the compiler fuses none
# by itself. Its loops start on 32-byte lines: with the default alignment
# the engine's same instructions ran up to 13 % slower or faster once an
# unrelated change moved the loops (measured on an AMD EPYC; the baseline
# copy gains nothing from it).
set(TAMBREL_OPTIONS_AVX2 -mavx2 -mfma -falign-loops=32)

# A second copy of `fichier` for AVX2 and FMA, as the OBJECT library `objet`:
#   DANS cible            compiled into cible, which (with its users) is told so by TAMBREL_AVX2
#                         (its code picks the copy with tambrel::choisirCopie);
#   RACINES, LIENS        the include roots and targets the file needs;
#   DEFINITIONS, OPTIONS  for this copy only (the name of its entry, -O0 ...);
#   VERIFIER entree nom   the test nom_avx2_ne_partage_rien: the object defines
#                         no symbol but `entree` (nm -C), nothing the linker
#                         could hand a baseline caller instead of its own.
# The file must therefore call nothing another translation unit may define.
function(tambrel_copie_avx2 objet fichier)
    cmake_parse_arguments(A "" "DANS" "RACINES;LIENS;DEFINITIONS;OPTIONS;VERIFIER" ${ARGN})
    if(NOT TAMBREL_X86_64)
        return()
    endif()
    add_library(${objet} OBJECT ${fichier})
    target_compile_features(${objet} PRIVATE cxx_std_17)
    tambrel_racine(${objet} PRIVATE ${A_RACINES})
    target_link_libraries(${objet} PRIVATE ${A_LIENS})
    target_compile_definitions(${objet} PRIVATE TAMBREL_AVX2 ${A_DEFINITIONS})
    target_compile_options(${objet} PRIVATE -ffp-contract=off ${TAMBREL_OPTIONS_AVX2} ${A_OPTIONS})
    tambrel_avertir(${objet})
    if(A_DANS)
        target_sources(${A_DANS} PRIVATE $<TARGET_OBJECTS:${objet}>)
        target_compile_definitions(${A_DANS} PUBLIC TAMBREL_AVX2)
    endif()
    if(A_VERIFIER)
        list(GET A_VERIFIER 0 entree)
        list(GET A_VERIFIER 1 nom)
        set_property(GLOBAL APPEND PROPERTY TAMBREL_VERIFICATIONS_AVX2 ${nom})
        set_property(GLOBAL PROPERTY TAMBREL_ENTREE_AVX2_${nom} ${entree})
        set_property(GLOBAL APPEND PROPERTY TAMBREL_OBJETS_AVX2_${nom} $<TARGET_OBJECTS:${objet}>)
    endif()
endfunction()

# The tests of tambrel_copie_avx2's VERIFIER: one per name, over every object
# given that name (an optimised and an unoptimised build). Called by the tests.
function(tambrel_verifier_copies_avx2 script)
    get_property(noms GLOBAL PROPERTY TAMBREL_VERIFICATIONS_AVX2)
    list(REMOVE_DUPLICATES noms)
    foreach(nom IN LISTS noms)
        get_property(entree GLOBAL PROPERTY TAMBREL_ENTREE_AVX2_${nom})
        get_property(objets GLOBAL PROPERTY TAMBREL_OBJETS_AVX2_${nom})
        add_test(NAME ${nom}_avx2_ne_partage_rien COMMAND bash ${script} ${nom}_avx2.txt ${entree} ${objets})
    endforeach()
endfunction()
