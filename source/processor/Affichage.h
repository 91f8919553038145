#pragma once

#include "processor/CopieNiveaux.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tambrel
{

inline constexpr int NB_COLONNES = 2048;

// The waveform display's feed: columns of 2.5 ms written by the audio thread,
// read lock-free by the editor. The writer stores a column's four slots
// (relaxed), then publishes it by advancing `colonnesEcrites` (release).
class Affichage
{
public:
    Affichage();

    // Resets the delay line, column length and running extremes; keeps the
    // rings and the counter. Not on the audio thread while it processes. Allocates.
    void preparer (double sampleRate, int latence);

    // Consumes one processed chunk: per-sample input levels (before processing)
    // and the engine's gain trace. Audio thread; real-time safe.
    void ecrire (const float* niveaux, const float* gains, int n) noexcept;

    std::array<std::atomic<float>, NB_COLONNES> picsEntree;
    std::array<std::atomic<float>, NB_COLONNES> picsSortie;
    std::array<std::atomic<float>, NB_COLONNES> gainsMax;
    std::array<std::atomic<float>, NB_COLONNES> gainsMin;
    std::atomic<std::int32_t> colonnesEcrites { 0 };

private:
    // Runs over n levels and gains that line up, column by column.
    void parcourir (const float* niveaux, const float* gains, int n) noexcept;
    void terminerColonne() noexcept;

    const CopieNiveaux* passes = &choisirNiveaux(); // the copy this processor runs
    std::vector<float> retardNiveaux;
    int positionNiveaux = 0;
    int echantillonsParColonne = 120;
    int compteColonne = 0;
    // A column before its first sample: every level and gain replaces these.
    static constexpr Extremes colonneVide { 0.0f, 0.0f, 0.0f, 1000000000.0f };
    Extremes colonne { 0.0f, 0.0f, -100.0f, 100.0f };
};

// What the editor sees of the feed: read the counter once (acquire), then any
// of the newest columns (relaxed). Message thread.
class LectureAffichage
{
public:
    explicit LectureAffichage (const Affichage& a) noexcept : source (a) {}

    // Number of completed columns; columns below it are fully written.
    std::int32_t colonnes() const noexcept { return source.colonnesEcrites.load (std::memory_order_acquire); }

    struct Colonne
    {
        float picEntree, picSortie, gainMax, gainMin;
    };

    // Column j (j < colonnes(), and among the newest NB_COLONNES).
    Colonne colonne (std::int32_t j) const noexcept
    {
        const auto s = static_cast<std::size_t> (j % NB_COLONNES);
        return { source.picsEntree[s].load (std::memory_order_relaxed), source.picsSortie[s].load (std::memory_order_relaxed),
                 source.gainsMax[s].load (std::memory_order_relaxed), source.gainsMin[s].load (std::memory_order_relaxed) };
    }

private:
    const Affichage& source;
};

} // namespace tambrel
