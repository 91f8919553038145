#include "EnTete.h"

#include "Systeme.h"

#include <array>
#include <cstring>

namespace tambrel::outil
{

namespace
{
using Guid = std::array<unsigned char, 16>;
constexpr Guid RIFF_W64 { 'r', 'i', 'f', 'f', 0x2e, 0x91, 0xcf, 0x11, 0xa5, 0xd6, 0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00 };
constexpr Guid FMT_W64 { 'f', 'm', 't', ' ', 0xf3, 0xac, 0xd3, 0x11, 0x8c, 0xd1, 0x00, 0xc0, 0x4f, 0x8e, 0xdb, 0x8a };
constexpr Guid DATA_W64 { 'd', 'a', 't', 'a', 0xf3, 0xac, 0xd3, 0x11, 0x8c, 0xd1, 0x00, 0xc0, 0x4f, 0x8e, 0xdb, 0x8a };
constexpr int MAX_MORCEAUX = 1000; // chunks looked at before giving up

// A position of its own in an open file, read without moving the descriptor's.
struct Flux
{
    int descripteur;
    juce::int64 position = 0;

    int read (void* ou, int n)
    {
        const auto lus = systeme::lireA (descripteur, ou, static_cast<size_t> (n), position);
        if (lus <= 0)
            return 0;
        position += lus;
        return static_cast<int> (lus);
    }
    void setPosition (juce::int64 p) { position = p; }
    juce::int64 getPosition() const { return position; }
};

struct Lecteur
{
    Flux& flux;

    bool lire (void* ou, int n) { return flux.read (ou, n) == n; }
    bool id (const char* attendu)
    {
        char c[4];
        return lire (c, 4) && std::memcmp (c, attendu, 4) == 0;
    }
    // Little-endian (RIFF) or big-endian (AIFF) unsigned integers of `n` bytes.
    std::optional<juce::uint64> entier (int n, bool grosBout)
    {
        unsigned char b[8];
        if (! lire (b, n))
            return std::nullopt;
        juce::uint64 v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<juce::uint64> (b[grosBout ? n - 1 - i : i]) << (8 * i);
        return v;
    }
};

// What a chunk tells the walk below: `suivant` to go on to the next chunk,
// else the frame count found (itself nothing when the header cannot give one).
using Reponse = std::optional<std::optional<juce::int64>>;
constexpr std::nullopt_t suivant = std::nullopt;

// Walks the chunks of a RIFF or AIFF file from offset 12 (a 4-byte ID, a
// 4-byte size in the file's byte order, contents padded to an even size),
// handing each to `voir` with the reader at its contents, until it answers.
template <typename Voir>
std::optional<juce::int64> parcourir (Lecteur& l, bool grosBout, Voir voir)
{
    l.flux.setPosition (12);
    for (int k = 0; k < MAX_MORCEAUX; ++k)
    {
        char id[4];
        if (! l.lire (id, 4))
            return std::nullopt;
        const auto taille = l.entier (4, grosBout);
        if (! taille)
            return std::nullopt;
        const auto debut = l.flux.getPosition();
        if (const Reponse reponse = voir (id, *taille, debut))
            return *reponse;
        l.flux.setPosition (debut + static_cast<juce::int64> (*taille + (*taille & 1)));
    }
    return std::nullopt;
}

// RIFF/WAVE, RF64 and BW64: "fmt " gives the frame size, "data" (or "ds64"
// for the 64-bit forms) the byte count.
std::optional<juce::int64> riff (Lecteur& l, bool soixanteQuatre)
{
    std::optional<juce::uint64> octets;
    juce::uint64 cadre = 0;
    return parcourir (l, false, [&] (const char* id, juce::uint64 taille, juce::int64 debut) -> Reponse {
        if (std::memcmp (id, "ds64", 4) == 0)
        {
            l.entier (8, false); // the RIFF size
            octets = l.entier (8, false);
        }
        else if (std::memcmp (id, "fmt ", 4) == 0)
        {
            l.flux.setPosition (debut + 12);
            cadre = l.entier (2, false).value_or (0);
        }
        else if (std::memcmp (id, "data", 4) == 0)
        {
            if (! soixanteQuatre)
            {
                if (taille == 0xffffffffu)
                    return std::optional<juce::int64>(); // a stream whose length was never written
                octets = taille;
            }
            if (! octets || cadre == 0)
                return std::optional<juce::int64>();
            return static_cast<juce::int64> (*octets / cadre);
        }
        return suivant;
    });
}

// Sony Wave64: GUID chunks with 64-bit sizes that count their own 24 bytes,
// aligned to 8 bytes.
std::optional<juce::int64> w64 (Lecteur& l)
{
    juce::uint64 cadre = 0;
    l.flux.setPosition (40);
    for (int k = 0; k < MAX_MORCEAUX; ++k)
    {
        Guid id;
        if (! l.lire (id.data(), 16))
            return std::nullopt;
        const auto taille = l.entier (8, false);
        if (! taille || *taille < 24)
            return std::nullopt;
        const auto debut = l.flux.getPosition() - 24;
        if (id == FMT_W64)
        {
            l.flux.setPosition (debut + 24 + 12);
            cadre = l.entier (2, false).value_or (0);
        }
        else if (id == DATA_W64)
            return cadre == 0 ? std::nullopt : std::optional<juce::int64> (static_cast<juce::int64> ((*taille - 24) / cadre));
        l.flux.setPosition (debut + static_cast<juce::int64> ((*taille + 7) & ~juce::uint64 { 7 }));
    }
    return std::nullopt;
}

// AIFF and AIFC: "COMM" states the frame count itself.
std::optional<juce::int64> aiff (Lecteur& l)
{
    return parcourir (l, true, [&] (const char* id, juce::uint64, juce::int64) -> Reponse {
        if (std::memcmp (id, "COMM", 4) != 0)
            return suivant;
        l.entier (2, true); // channels
        const auto cadres = l.entier (4, true);
        return cadres ? std::optional<juce::int64> (static_cast<juce::int64> (*cadres)) : std::nullopt;
    });
}
} // namespace

std::optional<juce::int64> longueurAnnoncee (int descripteur)
{
    Flux flux { descripteur };
    Lecteur l { flux };
    char tete[4], forme[4];
    if (! l.lire (tete, 4))
        return std::nullopt;
    if (std::memcmp (tete, "riff", 4) == 0)
    {
        Guid g;
        flux.setPosition (0);
        if (! l.lire (g.data(), 16) || g != RIFF_W64)
            return std::nullopt;
        return w64 (l);
    }
    flux.setPosition (8);
    if (! l.lire (forme, 4))
        return std::nullopt;
    if (std::memcmp (tete, "RIFF", 4) == 0 && std::memcmp (forme, "WAVE", 4) == 0)
        return riff (l, false);
    if ((std::memcmp (tete, "RF64", 4) == 0 || std::memcmp (tete, "BW64", 4) == 0) && std::memcmp (forme, "WAVE", 4) == 0)
        return riff (l, true);
    if (std::memcmp (tete, "FORM", 4) == 0 && (std::memcmp (forme, "AIFF", 4) == 0 || std::memcmp (forme, "AIFC", 4) == 0))
        return aiff (l);
    return std::nullopt;
}

} // namespace tambrel::outil
