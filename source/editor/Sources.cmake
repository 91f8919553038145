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
