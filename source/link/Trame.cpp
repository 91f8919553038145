#include "Trame.h"

namespace velmoro::reseau
{

namespace
{
// Fills `n` bytes, or says why it could not.
bool lireExactement (juce::StreamingSocket& socket, const std::atomic<bool>& arret, void* destination, int n)
{
    auto* p = static_cast<char*> (destination);
    int lus = 0;
    while (lus < n)
    {
        if (arret.load())
            return false;
        const int pret = socket.waitUntilReady (true, 50);
        if (pret < 0)
            return false;
        if (pret == 0)
            continue;
        const int k = socket.read (p + lus, n - lus, false);
        if (k <= 0)
            return false; // closed by the peer, or an error
        lus += k;
    }
    return true;
}
} // namespace

bool ecrireTrame (juce::StreamingSocket& socket, const void* donnees, size_t taille)
{
    if (taille > TAILLE_MAX)
        return false;
    juce::MemoryBlock trame (8 + taille);
    const juce::uint32 entete[2] = { juce::ByteOrder::swapIfBigEndian (NUMERO_ENTETE),
                                     juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (taille)) };
    trame.copyFrom (entete, 0, 8);
    if (taille > 0)
        trame.copyFrom (donnees, 8, taille);
    return socket.write (trame.getData(), static_cast<int> (trame.getSize())) == static_cast<int> (trame.getSize());
}

Lecture lireTrame (juce::StreamingSocket& socket, const std::atomic<bool>& arret, juce::MemoryBlock& contenu)
{
    juce::uint32 entete[2];
    if (! lireExactement (socket, arret, entete, 8))
        return Lecture::fin;
    const auto numero = juce::ByteOrder::swapIfBigEndian (entete[0]);
    const auto taille = juce::ByteOrder::swapIfBigEndian (entete[1]);
    if (numero != NUMERO_ENTETE || taille > TAILLE_MAX)
        return Lecture::invalide;

    contenu.setSize (taille, false);
    if (taille > 0 && ! lireExactement (socket, arret, contenu.getData(), static_cast<int> (taille)))
        return Lecture::fin;
    return Lecture::trame;
}

} // namespace velmoro::reseau
