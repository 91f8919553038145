#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>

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

Colonnes apres (std::initializer_list<std::pair<const char*, float>> reglages, Canaux x)
{
    TambrelProcessor p;
    for (auto [id, v] : reglages)
        essai::regler (p, id, v);
    p.prepareToPlay (48000.0, 512);
    essai::rendre (p, x, 512);
    return lire (p);
}
} // namespace

TEST (Affichage, QuatreCentsColonnesParSecondeQuelsQueSoientLesBlocs)
{
    TambrelProcessor p;
    p.prepareToPlay (48000.0, 4096);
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
    TambrelProcessor p;
    p.prepareToPlay (48000.0, 512);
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
    for (const auto& c : apres ({ { "attaque", 100.0f } }, silence).liste)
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
    ASSERT_EQ (neutre.liste.size(), sec.liste.size());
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
        const auto c = apres ({ { "attaque", attaque } }, Canaux { coup, coup }).liste[40];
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
        for (size_t j = 0; j < c.liste.size(); ++j)
            EXPECT_EQ (c.liste[j].picEntree, j == colonne ? 0.75f : 0.0f) << "clic " << clic << " colonne " << j;
    }
}

TEST (Affichage, LeCompteurRepartA2048)
{
    TambrelProcessor p;
    p.prepareToPlay (48000.0, 512);
    p.affichage.colonnesEcrites.store (std::numeric_limits<std::int32_t>::max() - 1);
    std::vector<std::vector<float>> x { std::vector<float> (360, 0.25f), std::vector<float> (360, 0.25f) };
    essai::rendre (p, x, 120);
    // 2147483646 -> 2147483647 (slot 2046 written) -> 2048 (slot 2047) -> 2049 (slot 0)
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), 2049);
    EXPECT_EQ (p.affichage.picsEntree[0].load(), 0.25f);
    EXPECT_EQ (p.affichage.picsEntree[2047].load(), 0.25f);
}

// A reader following the protocol (counter with acquire, then slots) never
// sees a column half written: every column carries one value in all four slots.
TEST (Affichage, LecteurConcurrentVoitDesColonnesEntieres)
{
    TambrelProcessor p;
    p.prepareToPlay (48000.0, 120);
    std::atomic<bool> fini { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> b (1, 120);
        juce::MidiBuffer midi;
        tambrel::Reglages neutre;
        for (int k = 1; k <= 20000; ++k)
        {
            // Each column: level k/20000 everywhere, so its input and output peaks are equal.
            b.clear();
            for (int i = 0; i < 120; ++i)
                b.setSample (0, i, static_cast<float> (k) / 20000.0f);
            p.traiterMoteur (b, 1, neutre);
        }
        fini = true;
    });
    tambrel::LectureAffichage l (p.affichage);
    long lectures = 0;
    while (! fini)
    {
        const auto k = l.colonnes();
        for (std::int32_t j = std::max (0, k - 200); j < k; ++j)
        {
            const auto c = l.colonne (j);
            ASSERT_EQ (c.picEntree, c.picSortie) << j;
            ASSERT_EQ (c.gainMax, 0.0f);
            ++lectures;
        }
    }
    audio.join();
    EXPECT_GT (lectures, 0);
}
