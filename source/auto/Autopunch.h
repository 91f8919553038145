#pragma once

#include "auto/MesuresSon.h"
#include "engine/Reglages.h"
#include "auto/Resultat.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <string>

namespace tambrel::autopunch
{

// The six kinds of sound, each with its own knob setting.
enum class Profil
{
    kick,
    caisseClaire,
    batterie,
    charleyPercu,
    basse808,
    voixInstrument
};

struct Choix
{
    Profil profil;
    bool auSon; // the sound decided, not the track name
};

// The profile from the measurements and the (untrimmed) track name. A name
// that promises a kick or a bass is not trusted when the low band holds less
// than a tenth of the energy.
Choix choisir (const Mesures& m, const std::string& piste);

// The profile's row: attack, sustain, speed, focus; output 0 dB, mix 100 %, clip off.
Reglages reglagesDe (Profil p);

// The profile's name, as the summary begins: "Kick", "Caisse claire"… (UTF-8).
const char* libelle (Profil p);

// "Kick : Attack +30 %, Sustain −15 %, Focus Low (le corps)", and so on (UTF-8).
std::string resumer (const Choix& choix, const Reglages& r);

// The whole Auto analysis of a recording: measurements, name, setting, a
// clip test through a fresh engine, the seven values and the summary.
// Worker thread; allocates; the recording is not changed. When `annule` is
// given and becomes true, it stops between chunks and returns no values.
velmoro::autoreglage::Resultat calculer (const juce::AudioBuffer<float>& enregistrement, double fs, const std::string& piste,
                                         const std::atomic<bool>* annule = nullptr);

// The same analysis with the profile it chose (none when it failed).
struct Analyse
{
    velmoro::autoreglage::Resultat resultat;
    std::optional<Choix> choix;
};
Analyse analyser (const juce::AudioBuffer<float>& enregistrement, double fs, const std::string& piste,
                  const std::atomic<bool>* annule = nullptr);

} // namespace tambrel::autopunch
