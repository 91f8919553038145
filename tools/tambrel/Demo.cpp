/*
 * Builds a drum loop, renders it at several settings and writes the results into one folder, with
 * a text that gives the command for each. A single table of versions in demo() drives the output
 * checks, the renders and the text, so a version added there reaches all three. The files are
 * prepared first in one Remplacements, and its valider() comes after the last step that can fail
 * on a render or a write.
 */
#include "Demo.h"

#include "Erreur.h"
#include "Fichiers.h"
#include "Remplacements.h"
#include "RenduOutil.h"
#include "processor/TambrelProcessor.h"
#include "Texte.h"

#include <cerrno>
#include <cmath>
#include <sstream>
#include <string_view>

namespace tambrel::outil
{

namespace
{
constexpr double pi = 3.141592653589793;

// A linear congruential generator. Its seed is fixed and each call depends only on the previous
// state, so a new Bruit always replays the same sequence.
struct Bruit
{
    std::uint32_t etat = 12345;
    double operator()()
    {
        // The product is meant to overflow: unsigned arithmetic wraps modulo 2^32, which is the
        // generator's modulus.
        etat = etat * 1664525u + 1013904223u;
        // Drops the low 8 bits, then maps the remaining 24 (0 to 16777215) onto -1 up to just
        // below 1: 0 gives -1, 8388608 gives 0.
        return static_cast<double> (etat >> 8) / 8388608.0 - 1.0;
    }
};

struct Version
{
    const char* fichier;
    // Parameter ids with values in the parameter's own units (60 for 60 %), not the normalised 0
    // to 1. An empty list means the defaults.
    std::vector<std::pair<const char*, float>> reglages;
};

// "Attack +60 %", as a host shows the parameter.
std::string texteReglage (TambrelProcessor& p, const char* id, float valeur)
{
    auto* param = p.parametres.getParameter (id);
    // getText expects the normalised value, hence the conversion first. The parameter itself is
    // not changed.
    auto texte = param->getName (100) + " " + param->getText (param->convertTo0to1 (valeur), 32);
    if (param->getLabel().isNotEmpty())
        texte << " " << param->getLabel();
    return texte.toStdString();
}

// The text that says which settings made each file, and how to make it again.
std::string texteReglages (const std::vector<Version>& versions)
{
    // This processor renders nothing: it supplies names, units and, as nothing is ever set on it,
    // the default values.
    TambrelProcessor p (TambrelProcessor::Lien::coupe);
    std::string defauts;
    for (const char* id : IDS)
        defauts += (defauts.empty() ? "" : ", ") + texteReglage (p, id, valeurParametre (p, id));

    // Pads to 20 columns, or adds one space to a longer name so that it never touches the next
    // text: "source.wav" (10 characters) gets 10 spaces.
    auto colonne = [] (const std::string& nom) { return nom + std::string (nom.size() < 20 ? 20 - nom.size() : 1, ' '); };
    std::ostringstream t;
    t << "Démo de Tambrel : la même boucle de batterie (source.wav, 4 s, 48 kHz stéréo, crête -6 dBFS)\n"
      << "rendue à quelques réglages. Les réglages non cités restent par défaut :\n"
      << defauts << ".\n\n"
      << colonne ("source.wav") << "la boucle telle quelle\n";
    for (const auto& v : versions)
    {
        std::string reglages, options;
        for (const auto& [id, valeur] : v.reglages)
        {
            reglages += (reglages.empty() ? "" : ", ") + texteReglage (p, id, valeur);
            // The parameter id doubles as the option's name. Clip is a bare flag; the others are
            // followed by their number.
            options += std::string (" --") + id
                       + (std::string_view (id) == IDS[pClip] ? "" : " " + juce::String (valeur).toStdString());
        }
        t << colonne (v.fichier) << (reglages.empty() ? "réglages par défaut" : reglages) << "\n"
          << colonne ("") << "tambrel rendre source.wav " << v.fichier << options << "\n";
    }
    return t.str();
}
} // namespace

// Sums the hits in double precision, then scales once the peak of the whole mix is known. Sixteen
// steps of 0.25 s fill the 4 s, or 192000 frames.
Audio boucleBatterie()
{
    constexpr double fs = 48000.0;
    constexpr double croche = 0.25; // 120 BPM
    Audio a;
    a.frequence = fs;
    const int n = static_cast<int> (4.0 * fs);
    a.canaux.setSize (2, n);
    a.canaux.clear();
    Bruit bruit;
    std::vector<double> g (static_cast<size_t> (n), 0.0), d (static_cast<size_t> (n), 0.0);

    // Adds a sound to what is already there, so hits may overlap, and stops at the end of the
    // loop. `son` receives the seconds since its own start and is called once per frame, in order,
    // which the noise sounds rely on. A `pan` of -0.3 gives gains of 1.3 on the left and 0.7 on
    // the right.
    auto poser = [&] (double debut, double duree, auto son, double pan) {
        const auto i0 = static_cast<size_t> (debut * fs);
        for (size_t i = 0; i < static_cast<size_t> (duree * fs) && i0 + i < g.size(); ++i)
        {
            const double v = son (static_cast<double> (i) / fs);
            g[i0 + i] += v * (1.0 - pan);
            d[i0 + i] += v * (1.0 + pan);
        }
    };
    for (int pas = 0; pas < 16; ++pas)
    {
        const double t = pas * croche;
        // Kicks fall on steps 0, 4, 8, 10 and 12, snares on 2, 6, 10 and 14, so step 10 (2.5 s)
        // has both.
        if (pas % 4 == 0 || pas == 10) // kick: a falling sine
            poser (
                t, 0.4,
                [] (double x) {
                    // The sine's argument is an accumulated phase, so the pitch is its slope: 50 +
                    // (8 / 0.03) * exp(-x / 0.03), about 317 Hz at the start, settling to 50 Hz.
                    return 0.8 * std::sin (2.0 * pi * (50.0 * x + 8.0 * (1.0 - std::exp (-x / 0.03)))) * std::exp (-x / 0.12);
                },
                0.0);
        if (pas % 4 == 2) // snare: a tone and a noise burst
            poser (
                t, 0.3, [&] (double x) { return (0.3 * std::sin (2.0 * pi * 190.0 * x) + 0.4 * bruit()) * std::exp (-x / 0.06); },
                0.1);
        // hats: short bright noise, every eighth
        double precedent = 0.0;
        // Snares and hats draw from the same `bruit`, in the order of these calls: adding, moving
        // or lengthening a noisy hit changes the noise of all that follow.
        poser (
            t + 0.125, 0.06,
            [&] (double x) {
                const double b = bruit();
                // The difference between successive noise values weakens the lows and keeps the
                // highs, which makes the hat bright.
                const double v = b - precedent;
                precedent = b;
                return 0.12 * v * std::exp (-x / 0.015);
            },
            -0.3);
        poser (
            t, 0.06,
            [&] (double x) {
                const double b = bruit();
                const double v = b - precedent;
                precedent = b;
                return 0.15 * v * std::exp (-x / 0.015);
            },
            -0.3);
    }
    // Peak at -6 dBFS: room for the attack to push.
    double pic = 0.0;
    for (size_t i = 0; i < g.size(); ++i)
        pic = std::max ({ pic, std::abs (g[i]), std::abs (d[i]) });
    // One factor for both channels keeps the panning; 0.5 is about -6.02 dBFS. With a peak of 1.25
    // the factor is 0.4.
    const double echelle = 0.5 / pic;
    for (int i = 0; i < n; ++i)
    {
        a.canaux.setSample (0, i, static_cast<float> (g[static_cast<size_t> (i)] * echelle));
        a.canaux.setSample (1, i, static_cast<float> (d[static_cast<size_t> (i)] * echelle));
    }
    return a;
}

juce::StringArray demo (const juce::File& dossier)
{
    const std::vector<Version> versions { { "neutre.wav", {} },
                                          { "attaque.wav", { { IDS[pAttaque], 60.0f } } },
                                          { "sustain-court.wav", { { IDS[pSustain], -70.0f } } },
                                          { "clip.wav",
                                            { { IDS[pAttaque], 100.0f }, { IDS[pSortie], 12.0f }, { IDS[pClip], 1.0f } } } };
    // Every file it will write checked before the first render.
    if (dossier.exists() && ! dossier.isDirectory())
        throw Erreur (nom (dossier) + " existe et n'est pas un dossier");
    if (! dossier.isDirectory() && ! dossier.createDirectory())
        throw Erreur ("impossible de créer le dossier " + nom (dossier) + " : " + raisonSysteme (errno));
    verifierSortie (dossier.getChildFile ("source.wav"));
    verifierSortie (dossier.getChildFile (fichierReglagesDemo));
    for (const auto& v : versions)
        verifierSortie (dossier.getChildFile (v.fichier));

    // All written, then all renamed: a failure leaves the folder as it was.
    Remplacements fichiers;
    auto ecrire = [&] (const char* nomFichier, const Audio& audio) {
        preparerAudio (fichiers, dossier.getChildFile (nomFichier), audio);
    };
    const auto source = boucleBatterie();
    ecrire ("source.wav", source);
    juce::StringArray lignes;
    for (const auto& v : versions)
    {
        // A new processor per version: each starts from the defaults, and nothing carries over
        // from the previous render.
        TambrelProcessor p (TambrelProcessor::Lien::coupe);
        for (const auto& [id, valeur] : v.reglages)
            reglerParametre (p, id, valeur);
        Audio sortie;
        const auto bilan = rendre (p, source, sortie, {});
        ecrire (v.fichier, sortie);

        // The gain range as the waveform display shows it.
        tambrel::LectureAffichage lecture (p.affichage);
        // Both start at 0, so the range shown always includes 0 dB: gains between 2 and 5 dB are
        // reported as 0 to 5.
        float bas = 0.0f, haut = 0.0f;
        const auto k = lecture.colonnes();
        // Looks at the last NB_COLONNES columns at most; a shorter history starts at column 0.
        for (std::int32_t j = std::max (0, k - NB_COLONNES); j < k; ++j)
        {
            bas = std::min (bas, lecture.colonne (j).gainMin);
            haut = std::max (haut, lecture.colonne (j).gainMax);
        }
        lignes.add (juce::String (v.fichier).paddedRight (' ', 18) + "crête entrée " + dbfs (bilan.picEntree) + ", sortie "
                    + dbfs (bilan.picSortie) + ", gain des transitoires " + nombre (bas, 1) + " … " + nombre (haut, 1)
                    + " dB (sans Output ni Clip)");
    }
    const auto texte = texteReglages (versions);
    fichiers.preparer (dossier.getChildFile (fichierReglagesDemo),
                       [&] (const juce::File& temporaire) { ecrireOctets (temporaire, texte.data(), texte.size()); });
    // Stays after the text is prepared: an exception thrown earlier leaves before anything is
    // validated.
    fichiers.valider();
    return lignes;
}

} // namespace tambrel::outil
