#pragma once

#include <atomic>
#include <cstdint>

namespace tambrel
{

// Level measurements gathered on the audio thread for the companion link.
// The audio thread only raises, adds and stores; the reader empties them by
// exchange, so a block's contribution is never lost or counted twice.
struct MesuresLien
{
    std::atomic<double> mesureDernierSon { 0.0 }; // ms, high-resolution clock
    std::atomic<float> mesurePicEntree { 0.0f }; // linear
    std::atomic<float> mesurePicSortie { 0.0f }; // linear
    std::atomic<double> mesureSommeCarres { 0.0 };
    std::atomic<std::uint64_t> mesureNombre { 0 };

    template <typename T>
    static void elever (std::atomic<T>& cible, T valeur) noexcept
    {
        T actuel = cible.load (std::memory_order_relaxed);
        while (valeur > actuel && ! cible.compare_exchange_weak (actuel, valeur, std::memory_order_relaxed))
        {
        }
    }

    static void ajouter (std::atomic<double>& cible, double valeur) noexcept
    {
        double actuel = cible.load (std::memory_order_relaxed);
        while (! cible.compare_exchange_weak (actuel, actuel + valeur, std::memory_order_relaxed))
        {
        }
    }
};

static_assert (std::atomic<double>::is_always_lock_free && std::atomic<float>::is_always_lock_free
                   && std::atomic<std::uint64_t>::is_always_lock_free,
               "the audio thread shares these without locks");

} // namespace tambrel
