#include "Lecture.h"
#include "Pret.h"
#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <thread>

namespace essai = tambrel::essai;

namespace
{
using Canaux = std::vector<std::vector<float>>;

struct Colonnes
{
    std::int32_t nombre;
    std::vector<tambrel::LectureAffichage::Colonne> liste; // oldest first
};

Colonnes lire (const TambrelProcessor& p)
{
    tambrel::LectureAffichage l (p.affichage);
    Colonnes c { l.colonnes(), {} };
    for (std::int32_t j = std::max (0, c.nombre - tambrel::NB_COLONNES); j < c.nombre; ++j)
        c.liste.push_back (l.colonne (j));
    return c;
}

// Column j as the view reads it, but with acquire loads, so that a later look
// at the counter stays after them.
tambrel::LectureAffichage::Colonne lireAvantDeRecompter (const tambrel::Affichage& a, std::int32_t j)
{
    const auto s = static_cast<std::size_t> (j % tambrel::NB_COLONNES);
    return { a.picsEntree[s].load (std::memory_order_acquire), a.picsSortie[s].load (std::memory_order_acquire),
             a.gainsMax[s].load (std::memory_order_acquire), a.gainsMin[s].load (std::memory_order_acquire) };
}

Colonnes apres (std::initializer_list<std::pair<const char*, float>> reglages, Canaux x)
{
    essai::ProcesseurPret p { 48000.0, 512, reglages };
    essai::rendre (p, x, 512);
    return lire (p);
}
} // namespace

TEST (Affichage, QuatreCentsColonnesParSecondeQuelsQueSoientLesBlocs)
{
    essai::ProcesseurPret p { 48000.0, 4096 };
    std::mt19937 alea (3);
    juce::AudioBuffer<float> b (2, 4096);
    juce::MidiBuffer midi;
    int total = 0;
    while (total < 48000)
    {
        const int n = std::min (48000 - total, std::uniform_int_distribution<int> (1, 4096) (alea));
        b.setSize (2, n, false, false, true);
        b.clear();
        if (n % 2 == 0)
            p.processBlock (b, midi);
        else
            p.processBlockBypassed (b, midi);
        total += n;
    }
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), 400);
}

TEST (Affichage, PremiereColonneAuCentVingtiemeEchantillon)
{
    essai::ProcesseurPret p;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> b (2, 100);
    b.clear();
    p.processBlock (b, midi);
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), 0);
    b.setSize (2, 19, false, false, true);
    p.processBlock (b, midi);
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), 0);
    b.setSize (2, 1, false, false, true);
    p.processBlock (b, midi);
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), 1);

    // A new prepare keeps the history but starts a fresh column.
    p.prepareToPlay (44100.0, 512);
    b.setSize (2, 110, false, false, true);
    p.processBlock (b, midi);
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), 2);
}

TEST (Affichage, SilenceNeutreEtMixNul)
{
    const Canaux silence { std::vector<float> (4800, 0.0f), std::vector<float> (4800, 0.0f) };
    const auto silencieux = apres ({ { "attaque", 100.0f } }, silence);
    ASSERT_EQ (silencieux.liste.size(), 40u); // 4800 samples, 120 a column
    for (const auto& c : silencieux.liste)
    {
        EXPECT_EQ (c.picEntree, 0.0f);
        EXPECT_EQ (c.picSortie, 0.0f);
        EXPECT_EQ (c.gainMax, 0.0f);
        EXPECT_EQ (c.gainMin, 0.0f);
    }

    // Mix inside the gain and the output gain outside it: neither shows.
    const Canaux x { essai::frappes (48000.0, 1.0), essai::frappes (48000.0, 1.0) };
    const auto neutre = apres ({}, x);
    const auto sec = apres ({ { "attaque", 100.0f }, { "mix", 0.0f }, { "sortie", 18.0f } }, x);
    ASSERT_EQ (neutre.liste.size(), 400u);
    ASSERT_EQ (sec.liste.size(), 400u);
    for (size_t j = 0; j < neutre.liste.size(); ++j)
    {
        EXPECT_EQ (sec.liste[j].picEntree, neutre.liste[j].picEntree);
        EXPECT_EQ (sec.liste[j].picSortie, neutre.liste[j].picSortie);
        EXPECT_EQ (sec.liste[j].gainMax, 0.0f);
        EXPECT_EQ (sec.liste[j].gainMin, 0.0f);
        EXPECT_EQ (sec.liste[j].picSortie, sec.liste[j].picEntree);
    }
}

TEST (Affichage, AttaqueVisibleSurLaFrappe)
{
    std::vector<float> coup (9600, 0.0f);
    for (size_t i = 4800; i < coup.size(); ++i)
        coup[i] = 0.5f * std::exp (-static_cast<float> (i - 4800) / 2000.0f);
    // The step reaches the aligned level at sample 4800 + 72: column 40.
    for (const float attaque : { 100.0f, -100.0f })
    {
        const auto colonnes = apres ({ { "attaque", attaque } }, Canaux { coup, coup });
        ASSERT_EQ (colonnes.liste.size(), 80u);
        const auto c = colonnes.liste[40];
        if (attaque > 0)
        {
            EXPECT_NEAR (c.gainMax, 12.0f, 0.01f);
            EXPECT_NEAR (c.picSortie / c.picEntree, 3.98f, 0.05f);
        }
        else
        {
            EXPECT_NEAR (c.gainMin, -12.0f, 0.01f);
            EXPECT_NEAR (c.picSortie / c.picEntree, 0.251f, 0.01f);
        }
    }
}

// The level shown is the input delayed by the latency, in line with the output.
TEST (Affichage, ClicAligneSurLaSortie)
{
    for (const int clic : { 0, 47, 119, 5000, 5100 })
    {
        std::vector<float> x (9600, 0.0f);
        x[static_cast<size_t> (clic)] = 0.75f;
        const auto c = apres ({}, Canaux { x, x });
        const auto colonne = static_cast<size_t> ((clic + 72) / 120);
        ASSERT_EQ (c.liste.size(), 80u) << "clic " << clic;
        for (size_t j = 0; j < c.liste.size(); ++j)
            EXPECT_EQ (c.liste[j].picEntree, j == colonne ? 0.75f : 0.0f) << "clic " << clic << " colonne " << j;
    }
}

namespace
{
// The display feed one sample at a time: the level swapped through the delay line,
// then the four comparisons, then the column test. What the segment-wise
// writer must reproduce bit for bit.
struct AffichageUnParUn
{
    AffichageUnParUn (int longueurColonne, int latence)
        : retard (static_cast<size_t> (latence), 0.0f), parColonne (longueurColonne)
    {
    }

    void ecrire (const float* niveaux, const float* gains, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            float niveau = niveaux[i];
            if (! retard.empty())
            {
                std::swap (niveau, retard[position]);
                position = (position + 1) % retard.size();
            }
            const float faconne = niveau * gains[i];
            if (niveau > maxEntree)
                maxEntree = niveau;
            if (faconne > maxSortie)
                maxSortie = faconne;
            if (gains[i] > maxGain)
                maxGain = gains[i];
            if (gains[i] < minGain)
                minGain = gains[i];
            if (++compte == parColonne)
            {
                auto dB = [] (float g) { return g > 0.0f ? std::max (20.0f * std::log10 (g), -60.0f) : -60.0f; };
                colonnes.push_back ({ maxEntree, maxSortie, dB (maxGain), dB (std::min (minGain, 1000000.0f)) });
                compte = 0;
                maxEntree = maxSortie = maxGain = 0.0f;
                minGain = 1000000000.0f;
            }
        }
    }

    std::vector<float> retard;
    size_t position = 0;
    int parColonne, compte = 0;
    float maxEntree = 0.0f, maxSortie = 0.0f, maxGain = 0.0f, minGain = 1000000000.0f;
    std::vector<tambrel::LectureAffichage::Colonne> colonnes;
};

bool memesBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

// Columns of 1, 7, 110 and 2500 samples, delays shorter and longer than the
// chunks, chunks of any length up to the processor's, NaN, infinities, zeros
// and negative gains here and there: the same columns as sample by sample.
TEST (Affichage, ParSegmentsCommeEchantillonParEchantillon)
{
    struct Cas
    {
        double frequence;
        int latence;
    } const cas[] = { { 400.0, 0 },      { 400.0, 5 },        { 2800.0, 1 },    { 44100.0, 0 },  { 44100.0, 66 },
                      { 48000.0, 3000 }, { 1000000.0, 1500 }, { 48000.0, 119 }, { 48000.0, 120 } };
    const float speciaux[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, -0.0f,
                               -0.5f };
    std::mt19937 alea (17);
    for (const auto& c : cas)
    {
        tambrel::Affichage a;
        a.preparer (c.frequence, c.latence);
        AffichageUnParUn modele (static_cast<int> (std::nearbyint (0.0025 * c.frequence)), c.latence);
        std::vector<float> niveaux (tambrel::TAILLE_TRANCHE), gains (tambrel::TAILLE_TRANCHE);
        long total = 0;
        while (total < 60000)
        {
            const int n = std::uniform_int_distribution<int> (1, alea() % 4 == 0 ? tambrel::TAILLE_TRANCHE : 40) (alea);
            for (int i = 0; i < n; ++i)
            {
                niveaux[static_cast<size_t> (i)] = std::uniform_real_distribution<float> (0.0f, 1.0f) (alea);
                gains[static_cast<size_t> (i)] = std::uniform_real_distribution<float> (0.25f, 4.0f) (alea);
                if (alea() % 97 == 0)
                    niveaux[static_cast<size_t> (i)] = speciaux[alea() % 2];
                if (alea() % 89 == 0)
                    gains[static_cast<size_t> (i)] = speciaux[alea() % std::size (speciaux)];
            }
            a.ecrire (niveaux.data(), gains.data(), n);
            modele.ecrire (niveaux.data(), gains.data(), n);
            total += n;
        }
        const auto k = a.colonnesEcrites.load();
        ASSERT_EQ (k, static_cast<std::int32_t> (modele.colonnes.size())) << c.frequence << " Hz, delay " << c.latence;
        tambrel::LectureAffichage l (a);
        int fautes = 0;
        for (std::int32_t j = std::max (0, k - tambrel::NB_COLONNES); j < k; ++j)
        {
            const auto vu = l.colonne (j);
            const auto attendu = modele.colonnes[static_cast<size_t> (j)];
            if (! (memesBits (vu.picEntree, attendu.picEntree) && memesBits (vu.picSortie, attendu.picSortie)
                   && memesBits (vu.gainMax, attendu.gainMax) && memesBits (vu.gainMin, attendu.gainMin))
                && fautes++ == 0)
                ADD_FAILURE() << c.frequence << " Hz, delay " << c.latence << ", column " << j << ": " << vu.picEntree << " "
                              << vu.picSortie << " " << vu.gainMax << " " << vu.gainMin << " instead of " << attendu.picEntree
                              << " " << attendu.picSortie << " " << attendu.gainMax << " " << attendu.gainMin;
        }
        EXPECT_EQ (fautes, 0) << c.frequence << " Hz, delay " << c.latence;
    }
}

TEST (Affichage, LeCompteurRepartA2048)
{
    essai::ProcesseurPret p;
    p.affichage.colonnesEcrites.store (std::numeric_limits<std::int32_t>::max() - 1);
    std::vector<std::vector<float>> x { std::vector<float> (360, 0.25f), std::vector<float> (360, 0.25f) };
    essai::rendre (p, x, 120);
    // 2147483646 -> 2147483647 (slot 2046 written) -> 2048 (slot 2047) -> 2049 (slot 0)
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), 2049);
    EXPECT_EQ (p.affichage.picsEntree[0].load(), 0.25f);
    EXPECT_EQ (p.affichage.picsEntree[2047].load(), 0.25f);
}

// A reader following the protocol (counter with acquire, then slots) never
// sees a column half written. It reads the newest columns and the oldest ones,
// whose slots the writer is about to reuse; a second look at the counter, after
// the slots, tells which of those the writer may have reached meanwhile. Every
// other column carries one value in all four slots, and its own.
TEST (Affichage, LecteurConcurrentVoitDesColonnesEntieres)
{
    essai::ProcesseurPret p { 48000.0, 120 };
    // Block k fills column k: level (k + 1) / 2^22 everywhere, rising, so the
    // latency's overlap with the previous block never shows and input and
    // output peaks are equal under the neutral settings.
    auto niveau = [] (long k) { return static_cast<float> (k + 1) / 4194304.0f; };

    // Both threads start together, so the reader meets a writer at work.
    std::atomic<int> prets { 0 };
    auto barriere = [&prets] {
        ++prets;
        while (prets.load() < 2)
            std::this_thread::yield();
    };
    essai::Lecture::Jeu jeu;
    jeu.capacite = 120;
    jeu.taille = [] (long) { return 120; };
    jeu.remplir = [&niveau] (juce::AudioBuffer<float>& b, long k) {
        for (int c = 0; c < b.getNumChannels(); ++c)
            juce::FloatVectorOperations::fill (b.getWritePointer (c), niveau (k), b.getNumSamples());
    };
    jeu.autour = [&barriere] (const std::function<void()>& jouer) {
        barriere();
        jouer();
    };
    essai::Lecture audio (p, jeu);

    barriere();
    tambrel::LectureAffichage l (p.affichage);
    std::vector<std::pair<std::int32_t, tambrel::LectureAffichage::Colonne>> vues;
    vues.reserve (400);
    long passes = 0, lectures = 0, atteintes = 0, fautes = 0, chevauchements = 0;
    juce::String premiereFaute;
    const auto limite = juce::Time::getMillisecondCounter() + 60000;
    // Until the writer has gone round the ring ten times, and for 500 passes at
    // least, one of them while the writer wrote.
    while ((passes < 500 || l.colonnes() < 10 * tambrel::NB_COLONNES || chevauchements == 0)
           && juce::Time::getMillisecondCounter() < limite)
    {
        const auto k = l.colonnes();
        vues.clear();
        const auto plusAncienne = std::max (0, k - tambrel::NB_COLONNES);
        for (std::int32_t j = plusAncienne; j < std::min (k, plusAncienne + 200); ++j)
            vues.emplace_back (j, lireAvantDeRecompter (p.affichage, j));
        for (std::int32_t j = std::max (plusAncienne + 200, k - 200); j < k; ++j)
            vues.emplace_back (j, l.colonne (j));
        const auto k2 = l.colonnes();
        if (k2 != k)
            ++chevauchements;
        for (const auto& [j, c] : vues)
        {
            // The writer's column k2 goes into the slot of column k2 - 2048;
            // one column more is left to it, for the stores of its next one.
            if (j <= k2 + 1 - tambrel::NB_COLONNES)
            {
                ++atteintes;
                continue;
            }
            ++lectures;
            if (c.picEntree != niveau (j) || c.picSortie != c.picEntree || c.gainMax != 0.0f || c.gainMin != 0.0f)
            {
                if (fautes++ == 0)
                    premiereFaute << "column " << j << " (counter " << k << " then " << k2 << "): " << c.picEntree << " "
                                  << c.picSortie << " " << c.gainMax << " " << c.gainMin;
            }
        }
        ++passes;
    }
    audio.arreter();
    EXPECT_EQ (fautes, 0) << premiereFaute;
    EXPECT_GE (p.affichage.colonnesEcrites.load(), 10 * tambrel::NB_COLONNES);
    EXPECT_GE (passes, 500);
    EXPECT_GT (lectures, 0);
    EXPECT_GT (chevauchements, 0) << "the writer never wrote during a pass: nothing was read concurrently";
    std::printf ("%ld columns read whole, %ld reached by the writer meanwhile, %ld of %ld passes overlapped by the writer\n",
                 lectures, atteintes, chevauchements, passes);
}
