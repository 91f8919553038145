# Shared build settings: the warnings for our code, the JUCE configuration every
# JUCE-linking target uses, and the quiet compilation of JUCE's own sources.

# The warnings for our own sources, one list for every target: JUCE's
# recommended set for gcc (gcc's false alarms on maybe-uninitialized silenced),
# used by clang too.
set(TAMBREL_AVERTISSEMENTS
    -Wall -Wextra -Wpedantic -Wstrict-aliasing -Wuninitialized -Wunused-parameter -Wsign-compare -Wsign-conversion
    -Wunreachable-code -Wcast-align -Wno-implicit-fallthrough $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
    -Wno-ignored-qualifiers -Wswitch-enum -Wredundant-decls -Wno-strict-overflow -Wshadow -Woverloaded-virtual -Wreorder
    -Wzero-as-null-pointer-constant)

# The JUCE modules the plug-in and its hosts use.
set(TAMBREL_MODULES_JUCE
    juce::juce_audio_utils
    juce::juce_audio_processors
    juce::juce_audio_formats
    juce::juce_dsp)

# Debian's JUCE decodes images with the system's libpng and libjpeg. On Linux
# JUCE links them itself; a Windows build takes the ones built for it
# (scripts/windows.sh), through pkg-config.
if(WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(TAMBREL_IMAGES REQUIRED IMPORTED_TARGET libpng libjpeg)
    set(TAMBREL_LIENS_IMAGES PkgConfig::TAMBREL_IMAGES)
else()
    set(TAMBREL_LIENS_IMAGES $<TARGET_NAME_IF_EXISTS:juce::pkgconfig_JUCE_IMG_LINUX_DEPS>)
endif()

# Same module settings everywhere, so every binary sees the same JUCE.
# Debian's JUCE ships without FLAC and Ogg Vorbis sources and uses zlib without linking it.
set(TAMBREL_DEFINITIONS_JUCE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# Collects the sources that JUCE's module targets inject into their users.
function(_tambrel_sources_juce cible sortie)
    set(vus "")
    set(a_voir ${ARGN})
    set(sources "")
    while(a_voir)
        list(POP_FRONT a_voir mod)
        if(NOT TARGET ${mod})
            continue()
        endif()
        get_target_property(reel ${mod} ALIASED_TARGET)
        if(reel)
            set(mod ${reel})
        endif()
        if(mod IN_LIST vus)
            continue()
        endif()
        list(APPEND vus ${mod})
        get_target_property(srcs ${mod} INTERFACE_SOURCES)
        if(srcs)
            foreach(s IN LISTS srcs)
                if(s MATCHES "\\.(c|cpp|cc|mm)$" AND NOT s MATCHES "\\$<")
                    list(APPEND sources ${s})
                endif()
            endforeach()
        endif()
        get_target_property(liens ${mod} INTERFACE_LINK_LIBRARIES)
        if(liens)
            foreach(l IN LISTS liens)
                if(l MATCHES "^juce::" OR l MATCHES "^juce_")
                    list(APPEND a_voir ${l})
                endif()
            endforeach()
        endif()
    endwhile()
    set(${sortie} ${sources} PARENT_SCOPE)
endfunction()

# JUCE's own sources compile without warnings being shown: they are not ours to fix.
function(tambrel_taire_juce cible)
    _tambrel_sources_juce(${cible} srcs ${TAMBREL_MODULES_JUCE}
        juce::juce_audio_plugin_client juce::juce_audio_plugin_client_VST3
        juce::juce_audio_plugin_client_LV2 juce::juce_audio_plugin_client_Standalone
        juce::juce_audio_plugin_client_AU juce::juce_audio_plugin_client_utils)
    if(srcs)
        set_source_files_properties(${srcs} TARGET_DIRECTORY ${cible} PROPERTIES COMPILE_OPTIONS "-w")
    endif()
endfunction()

# Our own sources get the recommended warnings; set per file so that JUCE's
# sources compiled into the same target stay quiet.
function(tambrel_avertir cible)
    get_target_property(srcs ${cible} SOURCES)
    get_target_property(dir ${cible} SOURCE_DIR)
    set(miens "")
    foreach(s IN LISTS srcs)
        if(s MATCHES "\\.(cpp|cc)$" AND NOT s MATCHES "JuceLibraryCode|BinaryData|juce_")
            list(APPEND miens ${s})
        endif()
    endforeach()
    if(miens)
        set_source_files_properties(${miens} TARGET_DIRECTORY ${cible} PROPERTIES COMPILE_OPTIONS "${TAMBREL_AVERTISSEMENTS}")
    endif()
endfunction()

# A static library of JUCE compiled once, with VST3 and LV2 hosting, for the
# tests, the command-line host and the benchmarks. Its users get JUCE's include
# paths and definitions but not its sources again.
function(tambrel_ajouter_juce_hote cible)
    add_library(${cible} STATIC)
    target_link_libraries(${cible}
        PRIVATE ${TAMBREL_MODULES_JUCE}
        PUBLIC juce::juce_recommended_config_flags ${TAMBREL_LIENS_IMAGES} ZLIB::ZLIB Threads::Threads ${CMAKE_DL_LIBS})
    target_compile_definitions(${cible} PUBLIC
        ${TAMBREL_DEFINITIONS_JUCE}
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1
        JUCE_STANDALONE_APPLICATION=1)
    target_include_directories(${cible} SYSTEM INTERFACE
        $<TARGET_PROPERTY:${cible},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${cible} INTERFACE
        $<TARGET_PROPERTY:${cible},COMPILE_DEFINITIONS>)
    tambrel_taire_juce(${cible})
endfunction()

# Where the built bundles of the formats named (VST3, LV2) are, for what loads
# them as a host does: TAMBREL_VST3, TAMBREL_LV2 and TAMBREL_LV2_URI, the
# bundles built first. A format the tree does not build is left out.
function(tambrel_voir_bundles cible)
    target_compile_definitions(${cible} PRIVATE TAMBREL_LV2_URI="${TAMBREL_LV2_URI}")
    foreach(format IN LISTS ARGN)
        if(TARGET Tambrel_${format})
            target_compile_definitions(${cible} PRIVATE
                TAMBREL_${format}="$<GENEX_EVAL:$<TARGET_PROPERTY:Tambrel_${format},JUCE_PLUGIN_ARTEFACT_FILE>>")
            add_dependencies(${cible} Tambrel_${format})
        endif()
    endforeach()
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/Couches.cmake)
