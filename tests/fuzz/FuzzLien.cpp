// Any bytes as the stream a companion sends: frames are cut from it as the
// connection does and each one is dispatched as the member does, with
// "regler" reaching the real parameters. A well-formed "regler" sets the value
// it asks for, clamped to the parameter's range, to within the parameter's step.

#include "Banc.h"
#include "commun/TexteEntrant.h"
#include "link/Trame.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace
{
// What a well-formed "regler" asks for: its parameter, and the value in the
// parameter's own units ("brut") or normalised ("valeur"), clamped.
struct Demande
{
    juce::RangedAudioParameter* parametre;
    bool brut;
    float valeur;
};

std::optional<Demande> demande (TambrelProcessor& p, const juce::MemoryBlock& contenu)
{
    // Text the link does not read is not a request.
    if (! velmoro::texte::jsonSur (static_cast<const char*> (contenu.getData()), contenu.getSize()))
        return std::nullopt;
    const auto m = juce::JSON::parse (contenu.toString());
    if (! m.isObject() || m.getProperty ("type", {}).toString() != "regler")
        return std::nullopt;
    auto* parametre = p.parametres.getParameter (m.getProperty ("parametre", {}).toString());
    auto nombre = [] (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); };
    if (parametre == nullptr)
        return std::nullopt;
    const auto& plage = parametre->getNormalisableRange();
    if (m.hasProperty ("brut"))
    {
        const auto v = m.getProperty ("brut", {});
        if (! nombre (v))
            return std::nullopt;
        return Demande { parametre, true, juce::jlimit (plage.start, plage.end, static_cast<float> (static_cast<double> (v))) };
    }
    const auto v = m.getProperty ("valeur", {});
    if (! nombre (v))
        return std::nullopt;
    return Demande { parametre, false, juce::jlimit (0.0f, 1.0f, static_cast<float> (static_cast<double> (v))) };
}

// The parameter holds the value asked for, to within half its step.
void verifier (const Demande& d)
{
    const auto& plage = d.parametre->getNormalisableRange();
    const float etendue = plage.end - plage.start;
    const float pas = plage.interval > 0.0f ? plage.interval : 0.0f;
    const float tenu = d.brut ? d.parametre->convertFrom0to1 (d.parametre->getValue()) : d.parametre->getValue();
    const float tolerance = (d.brut ? pas / 2.0f + 1e-4f * etendue : pas / etendue / 2.0f + 1e-4f);
    if (! (std::abs (tenu - d.valeur) <= tolerance))
        fuzz::echec ("\"regler\" ne pose pas la valeur demandée");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* donnees, std::size_t taille)
{
    using namespace velmoro::reseau;
    auto& p = fuzz::Banc::le().processeur;

    std::size_t position = 0;
    const Remplir remplir = [&] (void* destination, int n) {
        if (n < 0 || taille - position < static_cast<std::size_t> (n))
            return false;
        std::memcpy (destination, donnees + position, static_cast<std::size_t> (n));
        position += static_cast<std::size_t> (n);
        return true;
    };

    juce::MemoryBlock contenu;
    for (;;)
    {
        const auto lecture = lireTrame (remplir, contenu);
        if (lecture != Lecture::trame)
            break;
        if (contenu.getSize() > TAILLE_MAX)
            fuzz::echec ("trame plus grande que la limite");
        const auto d = demande (p, contenu);
        p.membre.recevoir (contenu);
        if (d)
            verifier (*d);
    }

    fuzz::verifierParametres (p);
    // What the companion would be shown next stays describable.
    if (! p.membre.fournirParametres().isArray())
        fuzz::echec ("description des paramètres perdue");
    fuzz::verifierAudio (p);
    return 0;
}
