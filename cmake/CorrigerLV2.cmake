# Mends the dsp.ttl that JUCE's LV2 helper writes, run right after it (cmake -P,
# with TTL set to the file):
# - a choice parameter's scale points are written as normalised values (0, 0.5, 1)
#   next to its raw bounds (0 … 2): an LV2 host that picks "High" would set 1, Low.
#   Each point k of n becomes minimum + k × (maximum − minimum) / (n − 1), the raw
#   value the plug-in reads back, as JUCE's own generator numbers them;
# - the plug-in is only an lv2:Plugin: hosts file it under no class. It becomes an
#   lv2:DynamicsPlugin too;
# - an empty e-mail, foaf:mbox <>, resolves to the Turtle file's own address.
# JUCE rewrites the whole file on every link, so the mark below only keeps a
# second run from mending twice.

cmake_minimum_required(VERSION 3.22)

if(NOT TTL OR NOT EXISTS "${TTL}")
    message(FATAL_ERROR "CorrigerLV2: TTL=<dsp.ttl> attendu")
endif()
file(READ "${TTL}" texte)
set(marque "# Points d'échelle en valeurs brutes, classe Dynamics (corrigé à la construction)\n")
string(FIND "${texte}" "${marque}" deja)
if(NOT deja EQUAL -1)
    return()
endif()

# One parameter block: "plug:id\n\ta lv2:Parameter ;" … " .\n".
set(resultat "")
set(reste "${texte}")
set(corriges 0)
while(TRUE)
    string(REGEX MATCH "plug:[A-Za-z0-9_]+\n\ta lv2:Parameter ;[^.]*(\\.[0-9][^.]*)*\\.\n" bloc "${reste}")
    if(NOT bloc)
        break()
    endif()
    string(FIND "${reste}" "${bloc}" debut)
    string(SUBSTRING "${reste}" 0 ${debut} avant)
    string(LENGTH "${bloc}" longueur)
    math(EXPR fin "${debut} + ${longueur}")
    string(SUBSTRING "${reste}" ${fin} -1 reste)

    string(REGEX MATCHALL "rdf:value [^ ;\n]+" points "${bloc}")
    list(LENGTH points n)
    if(n GREATER 1)
        string(REGEX MATCH "lv2:minimum ([^ \t;\n]+)" _ "${bloc}")
        set(bas "${CMAKE_MATCH_1}")
        string(REGEX MATCH "lv2:maximum ([^ \t;\n]+)" _ "${bloc}")
        set(haut "${CMAKE_MATCH_1}")
        if(NOT bas MATCHES "^-?[0-9]+$" OR NOT haut MATCHES "^-?[0-9]+$")
            message(FATAL_ERROR "CorrigerLV2: bornes non entières (${bas} … ${haut}) dans\n${bloc}")
        endif()
        math(EXPR ecart "${haut} - ${bas}")
        math(EXPR pas "${ecart} / (${n} - 1)")
        math(EXPR verif "${pas} * (${n} - 1)")
        if(NOT verif EQUAL ecart)
            message(FATAL_ERROR "CorrigerLV2: ${n} points ne tombent pas sur des entiers entre ${bas} et ${haut}")
        endif()
        set(neuf "")
        set(k 0)
        set(morceau "${bloc}")
        foreach(point IN LISTS points)
            string(FIND "${morceau}" "${point}" p)
            string(SUBSTRING "${morceau}" 0 ${p} tete)
            string(LENGTH "${point}" lp)
            math(EXPR q "${p} + ${lp}")
            string(SUBSTRING "${morceau}" ${q} -1 morceau)
            math(EXPR valeur "${bas} + ${k} * ${pas}")
            string(APPEND neuf "${tete}rdf:value ${valeur}")
            math(EXPR k "${k} + 1")
        endforeach()
        set(bloc "${neuf}${morceau}")
        math(EXPR corriges "${corriges} + 1")
    endif()
    string(APPEND resultat "${avant}${bloc}")
endwhile()
string(APPEND resultat "${reste}")

string(FIND "${resultat}" "\ta lv2:Plugin ;\n" classe)
if(classe EQUAL -1 OR corriges EQUAL 0)
    message(FATAL_ERROR "CorrigerLV2: ${TTL} n'a plus la forme attendue (JUCE a changé son générateur ?)")
endif()
string(REPLACE "\ta lv2:Plugin ;\n" "\ta lv2:Plugin , lv2:DynamicsPlugin ;\n" resultat "${resultat}")
string(REPLACE "\t\tfoaf:mbox <> ;\n" "" resultat "${resultat}")

file(WRITE "${TTL}" "${marque}${resultat}")
