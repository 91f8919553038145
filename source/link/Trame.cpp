#include "link/Trame.h"

#include "link/Prise.h"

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
        // A socket given up by a send has no handle left to wait on.
        if (arret.load() || socket.getRawSocketHandle() < 0)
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

namespace
{
// Writes every byte or fails: a frame is never left half sent unless the
// connection is given up. A peer that stops reading gets 200 ms.
bool ecrireTout (juce::StreamingSocket& socket, const char* p, size_t n)
{
    const auto limite = juce::Time::getMillisecondCounter() + 200;
    size_t ecrits = 0;
    while (ecrits < n)
    {
        const int h = socket.getRawSocketHandle();
        if (h < 0)
            return false;
        size_t k = 0;
        const auto envoi = envoyer (h, p + ecrits, n - ecrits, k);
        if (envoi == Envoi::parti)
        {
            ecrits += k;
            continue;
        }
        if (envoi == Envoi::echec || juce::Time::getMillisecondCounter() > limite)
            return false;
        socket.waitUntilReady (false, 20);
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
    return ecrireTout (socket, static_cast<const char*> (trame.getData()), trame.getSize());
}

Lecture lireTrame (const Remplir& remplir, juce::MemoryBlock& contenu)
{
    juce::uint32 entete[2];
    if (! remplir (entete, 8))
        return Lecture::fin;
    const auto numero = juce::ByteOrder::swapIfBigEndian (entete[0]);
    const auto taille = juce::ByteOrder::swapIfBigEndian (entete[1]);
    if (numero != NUMERO_ENTETE || taille > TAILLE_MAX)
        return Lecture::invalide;

    contenu.setSize (taille, false);
    if (taille > 0 && ! remplir (contenu.getData(), static_cast<int> (taille)))
        return Lecture::fin;
    return Lecture::trame;
}

Lecture lireTrame (juce::StreamingSocket& socket, const std::atomic<bool>& arret, juce::MemoryBlock& contenu)
{
    return lireTrame ([&] (void* destination, int n) { return lireExactement (socket, arret, destination, n); }, contenu);
}

} // namespace velmoro::reseau
