# Editor pieces rendered headless: theme, value texts, logo, background
# decoration, knob, switch and selector.
tambrel_ajouter_tests(tests_editeur
    SOURCES support/MainJuce.cpp editor/TextesTest.cpp editor/ThemeTest.cpp editor/LogoTest.cpp editor/FondTest.cpp
            editor/BoutonTest.cpp editor/InterrupteurTest.cpp editor/SelecteurTest.cpp
    LIENS tambrel_processeur GTest::gtest)
# The rendered images are written there as PNG files for a person to look at.
target_compile_definitions(tests_editeur PRIVATE TAMBREL_RENDUS="${CMAKE_CURRENT_BINARY_DIR}/rendus-editeur")
