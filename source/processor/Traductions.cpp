/*
 * Puts JUCE's own English texts into French by two routes. A table in JUCE's translation format
 * becomes the mappings that TRANS looks up, and a walk over the component tree replaces the few
 * texts that don't go through TRANS. The two share no state: the mappings act on texts looked up
 * after they are set, while the walk acts on components that already exist, so it has to run once
 * these have their texts.
 */
#include "processor/Traductions.h"

#include <utility>

namespace tambrel
{

namespace
{
// JUCE's strings as TRANS names them, and ours.
const char* const table = R"TABLE(language: French
countries: fr be ch ca

"Audio/MIDI Settings" = "Réglages audio et MIDI"
"Audio/MIDI Settings..." = "Réglages audio et MIDI…"
"Save current state" = "Enregistrer l'état actuel"
"Save current state..." = "Enregistrer l'état actuel…"
"Load a saved state" = "Charger un état enregistré"
"Load a saved state..." = "Charger un état enregistré…"
"Reset to default state" = "Revenir à l'état par défaut"
"Error whilst saving" = "Erreur à l'enregistrement"
"Error whilst loading" = "Erreur au chargement"
"Couldn't write to the specified file!" = "Impossible d'écrire dans ce fichier."
"Couldn't read from the specified file!" = "Impossible de lire ce fichier."
"Audio device type:" = "Type de périphérique :"
"Device:" = "Périphérique :"
"Output:" = "Sortie :"
"Input:" = "Entrée :"
"Test" = "Tester"
"Plays a test tone" = "Joue un son d'essai"
"Active output channels:" = "Canaux de sortie actifs :"
"Active input channels:" = "Canaux d'entrée actifs :"
"(no audio output channels found)" = "(aucun canal de sortie audio)"
"(no audio input channels found)" = "(aucun canal d'entrée audio)"
"Sample rate:" = "Fréquence d'échantillonnage :"
"Audio buffer size:" = "Taille des blocs audio :"
"samples" = "échantillons"
"Show advanced settings..." = "Réglages avancés…"
"Hide advanced settings" = "Masquer les réglages avancés"
"Control Panel" = "Panneau de configuration"
"Opens the device's own control panel" = "Ouvre le panneau de configuration du périphérique"
"Reset Device" = "Réinitialiser le périphérique"
"Resets the audio interface - sometimes needed after changing a device's properties in its custom control panel" = "Réinitialise l'interface audio : parfois nécessaire après avoir changé ses propriétés dans son propre panneau"
"Active MIDI inputs:" = "Entrées MIDI actives :"
"MIDI Output:" = "Sortie MIDI :"
"No MIDI inputs available" = "Aucune entrée MIDI"
"Bluetooth MIDI" = "MIDI Bluetooth"
"Scan for bluetooth MIDI devices" = "Chercher des périphériques MIDI Bluetooth"
"Error when trying to open audio device!" = "Erreur à l'ouverture du périphérique audio."
"none" = "aucun"
"<< none >>" = "<< aucun >>"
"OK" = "OK"
"Cancel" = "Annuler"
)TABLE";
} // namespace

// Works in place, the component itself first, then its children, depth first. The French results
// match none of the English keys, so a second pass over the same tree changes nothing.
void traduireSansTrans (juce::Component& racine)
{
    // The French side is UTF-8, hence fromUTF8 below: String's plain const char* constructor is
    // meant for ASCII.
    static const std::pair<const char*, const char*> textes[] = {
        { "Settings...", "Réglages…" },
        { "Unmute Input", "Rétablir l'entrée" },
        { "Audio input is muted to avoid feedback loop", "Entrée audio coupée pour éviter le larsen" },
    };
    // The whole text has to match, case included: "Settings..." gives "Réglages…", while
    // "Settings" gives an empty string, which the callers take as "leave it alone".
    auto francais = [] (const juce::String& t) -> juce::String {
        for (const auto& [anglais, traduit] : textes)
            if (t == anglais)
                return juce::String::fromUTF8 (traduit);
        return {};
    };
    if (auto* b = dynamic_cast<juce::Button*> (&racine))
        if (const auto t = francais (b->getButtonText()); t.isNotEmpty())
            b->setButtonText (t);
    // No notification, so that the label's listeners don't take the translation for an edit.
    if (auto* l = dynamic_cast<juce::Label*> (&racine))
        if (const auto t = francais (l->getText()); t.isNotEmpty())
            l->setText (t, juce::dontSendNotification);
    for (auto* enfant : racine.getChildren())
        traduireSansTrans (*enfant);
}

void installerTraductionsAutonome()
{
    // The null test keeps mappings already in place, so a second call does nothing.
    // setCurrentMappings takes ownership of the new object, hence no delete here; `false` keeps
    // the keys case-sensitive.
    if (juce::LocalisedStrings::getCurrentMappings() == nullptr)
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (juce::String::fromUTF8 (table), false));
}

} // namespace tambrel
