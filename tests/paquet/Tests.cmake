# The Debian package and its bash completion. Included from tests/CMakeLists.txt.

# The completion, called as bash calls it: needs bash only.
add_test(NAME completion_bash
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/completion.sh ${PROJECT_SOURCE_DIR}/resources/paquet/tambrel.bash)

# The package built from this tree, unpacked and used (plain tree only: it
# holds the bundles). Building tests_hote builds all that goes into it.
if(TAMBREL_PLUGIN)
    add_test(NAME paquet_debian
        COMMAND isoler ${CMAKE_COMMAND} -E env TAMBREL_ARBRE=${CMAKE_BINARY_DIR}
                bash ${CMAKE_CURRENT_LIST_DIR}/essai_paquet.sh ${PROJECT_SOURCE_DIR} $<TARGET_FILE:tests_hote>
                $<TARGET_FILE:Tambrel_VST3>)
    add_dependencies(tests_hote Tambrel_Standalone tambrel velmoro-compagnon generer_icone)
endif()
