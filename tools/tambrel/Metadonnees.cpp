/*
 * Carries text tags, the BWF broadcast block and cue points between sound files through
 * libsndfile, then tells which of them did not survive. The block and the cues are held as raw
 * bytes of libsndfile's own structs, and an empty vector means absent. What lireMetadonnees
 * collects from the source goes to ecrireMetadonnees, and manquantes reads the result again to
 * compare.
 */
#include "Metadonnees.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace tambrel::outil
{

namespace
{
// The strings libsndfile knows, as a message names them.
constexpr std::pair<int, const char*> chainesConnues[] = {
    { SF_STR_TITLE, "titre" },    { SF_STR_COPYRIGHT, "copyright" }, { SF_STR_SOFTWARE, "logiciel" },
    { SF_STR_ARTIST, "artiste" }, { SF_STR_COMMENT, "commentaire" }, { SF_STR_DATE, "date" },
    { SF_STR_ALBUM, "album" },    { SF_STR_LICENSE, "licence" },     { SF_STR_TRACKNUMBER, "numéro de piste" },
    { SF_STR_GENRE, "genre" },
};

template <typename T>
std::vector<char> octetsDe (const T& t)
{
    const auto* o = reinterpret_cast<const char*> (&t);
    // Pointers do not convert to char, so the braces select the iterator-range constructor and
    // copy the whole object.
    return { o, o + sizeof t };
}

} // namespace

Metadonnees lireMetadonnees (SNDFILE* sf)
{
    Metadonnees m;
    // An empty string counts as absent, so it is neither copied nor reported lost later.
    for (const auto& [type, nomChaine] : chainesConnues)
        if (const char* t = sf_get_string (sf, type); t != nullptr && *t != 0)
            m.chaines.emplace_back (type, t);
    SF_BROADCAST_INFO bext {};
    if (sf_command (sf, SFC_GET_BROADCAST_INFO, &bext, sizeof bext) == SF_TRUE)
        m.bext = octetsDe (bext);
    uint32_t nombre = 0;
    SF_CUES reperes {};
    // The count is asked first, so a file without cues leaves the vector empty.
    if (sf_command (sf, SFC_GET_CUE_COUNT, &nombre, sizeof nombre) == SF_TRUE && nombre > 0
        && sf_command (sf, SFC_GET_CUE, &reperes, sizeof reperes) == SF_TRUE)
        m.reperes = octetsDe (reperes);
    return m;
}

// Call it before the first sample is written: libsndfile refuses broadcast info and cues after
// that. Refusals are not reported here; manquantes finds them.
void ecrireMetadonnees (SNDFILE* sf, const Metadonnees& m)
{
    // The size test skips an absent block and keeps the copy below within bounds.
    if (m.bext.size() == sizeof (SF_BROADCAST_INFO))
    {
        SF_BROADCAST_INFO bext;
        std::memcpy (&bext, m.bext.data(), sizeof bext);
        sf_command (sf, SFC_SET_BROADCAST_INFO, &bext, sizeof bext);
    }
    for (const auto& [type, texte] : m.chaines)
        sf_set_string (sf, type, texte.c_str());
    if (m.reperes.size() == sizeof (SF_CUES))
    {
        SF_CUES reperes;
        std::memcpy (&reperes, m.reperes.data(), sizeof reperes);
        sf_command (sf, SFC_SET_CUE, &reperes, sizeof reperes);
    }
}

std::vector<std::string> manquantes (SNDFILE* relu, const Metadonnees& voulues)
{
    std::vector<std::string> perdues;
    const auto lues = lireMetadonnees (relu);
    if (! voulues.bext.empty() && lues.bext.empty())
        perdues.emplace_back ("bext (BWF, TimeReference)");
    // Only the presence of a type is compared, not its text: a title that came back shortened is
    // not listed, a missing artist gives "artiste".
    for (const auto& [type, texte] : voulues.chaines)
        if (std::none_of (lues.chaines.begin(), lues.chaines.end(), [&, t = type] (const auto& l) { return l.first == t; }))
            for (const auto& [connu, nomChaine] : chainesConnues)
                if (connu == type)
                    perdues.emplace_back (nomChaine);
    if (! voulues.reperes.empty() && lues.reperes.empty())
        perdues.emplace_back ("repères");
    return perdues;
}

} // namespace tambrel::outil
