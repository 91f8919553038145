# Editor pieces and the window rendered headless: theme, value texts, logo,
# background decoration, knob, switch, selector, waveform display, the window
# itself and its snapshot in the command-line host.
tambrel_ajouter_tests(tests_editeur
    SOURCES support/MainJuce.cpp editor/TextesTest.cpp editor/ThemeTest.cpp editor/LogoTest.cpp editor/FondTest.cpp
            editor/BoutonTest.cpp editor/InterrupteurTest.cpp editor/SelecteurTest.cpp editor/EcranTest.cpp
            editor/EditeurTest.cpp editor/CaptureTest.cpp editor/BoutonAutoTest.cpp
    LIENS tambrel_outil GTest::gtest)
# The rendered images are written there as PNG files for a person to look at.
target_compile_definitions(tests_editeur PRIVATE TAMBREL_RENDUS="${CMAKE_CURRENT_BINARY_DIR}/rendus-editeur")

if(TAMBREL_PLUGIN)
    # The standalone app in a real window on a virtual X screen (Xvfb, which the
    # setup installs: a screen that does not start fails the test).
    find_package(X11 REQUIRED)
    tambrel_ajouter_tests(tests_fenetre
        SOURCES support/MainJuce.cpp editor/EcranVirtuel.cpp editor/FenetreTest.cpp editor/JalvTest.cpp
        LIENS tambrel_processeur X11::X11 GTest::gtest)
    # (and the LV2 editor in jalv, with a JACK server of its own)
    tambrel_voir_bundles(tests_fenetre LV2)
    target_compile_definitions(tests_fenetre PRIVATE TAMBREL_RENDUS="${CMAKE_CURRENT_BINARY_DIR}/rendus-editeur"
        TAMBREL_AUTONOME="$<TARGET_FILE:Tambrel_Standalone>")
    add_dependencies(tests_fenetre Tambrel_Standalone)
    # Without a display, and asked for its usage: a sentence, not a crash.
    add_test(NAME autonome_sans_ecran
        COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../scripts/autonome_sans_ecran.sh $<TARGET_FILE:Tambrel_Standalone>)
endif()
