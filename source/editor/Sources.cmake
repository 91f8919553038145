# Editor sources (absolute paths) and the libraries they need. Included from
# source/CMakeLists.txt.
set(TAMBREL_SOURCES_EDITEUR "")
foreach(nom Palette Polices SansDessin Suivi Fond Theme Textes Dessin Logo Bouton Interrupteur Selecteur
        ColonnesEcran Ecran Panneau Statut BoutonAuto PluginEditor)
    list(APPEND TAMBREL_SOURCES_EDITEUR ${CMAKE_CURRENT_LIST_DIR}/${nom}.cpp ${CMAKE_CURRENT_LIST_DIR}/${nom}.h)
endforeach()
list(APPEND TAMBREL_SOURCES_EDITEUR
    ${CMAKE_CURRENT_LIST_DIR}/MotTambrel.h
    ${CMAKE_CURRENT_LIST_DIR}/Ressources.h)

# The background picture as binary data: decorclair::decorclair_jpg, aliased
# decorclair::donnees in Ressources.h.
juce_add_binary_data(tambrel_ressources
    NAMESPACE decorclair
    HEADER_NAME DecorClair.h
    SOURCES ${PROJECT_SOURCE_DIR}/resources/decorclair.jpg)
set(TAMBREL_LIENS_EDITEUR tambrel_ressources)

# Windows has no DejaVu, the face the editor draws with on Linux (from the
# system's fonts-dejavu-core): there the faces travel in the binary.
if(WIN32)
    set(dejavu "")
    foreach(face DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold)
        find_file(TAMBREL_${face} ${face}.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_CMAKE_FIND_ROOT_PATH)
        list(APPEND dejavu ${TAMBREL_${face}})
    endforeach()
    juce_add_binary_data(tambrel_polices NAMESPACE dejavu HEADER_NAME PolicesEmbarquees.h SOURCES ${dejavu})
    target_compile_definitions(tambrel_polices INTERFACE TAMBREL_POLICES_EMBARQUEES=1)
    list(APPEND TAMBREL_LIENS_EDITEUR tambrel_polices)
endif()
