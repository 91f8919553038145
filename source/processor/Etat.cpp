// Saved state: the parameter tree as one-line XML in JUCE's binary wrapper
// ("VC2!", length, text, zero byte). Message thread.

#include "TambrelProcessor.h"

#include "Utf8.h"

#include <algorithm>
#include <cstring>

void TambrelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto etat = parametres.copyState();
    if (! etat.isValid())
        return;
    if (const auto xml = etat.createXml())
        copyXmlToBinary (*xml, destination);
}

namespace
{
// XML forbids an attribute twice on one element, but JUCE's parser keeps both:
// the parameters would read the first and the next save would write the last.
bool attributDouble (const juce::XmlElement& e)
{
    for (int i = 1; i < e.getNumAttributes(); ++i)
        for (int j = 0; j < i; ++j)
            if (e.getAttributeName (i) == e.getAttributeName (j))
                return true;
    for (const auto* enfant : e.getChildIterator())
        if (attributDouble (*enfant))
            return true;
    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> TambrelProcessor::lireEtat (const void* data, int sizeInBytes)
{
    // The text must be UTF-8 before JUCE's XML reader sees it (it can read
    // past the end of malformed UTF-8): the same bytes getXmlFromBinary takes.
    if (sizeInBytes > 8)
    {
        juce::uint32 longueur;
        std::memcpy (&longueur, static_cast<const char*> (data) + 4, 4);
        longueur = juce::ByteOrder::swapIfBigEndian (longueur);
        const auto disponible = static_cast<std::size_t> (sizeInBytes - 8);
        if (! velmoro::texte::utf8Valide (static_cast<const char*> (data) + 8, std::min<std::size_t> (longueur, disponible)))
            return nullptr;
    }

    // Too short, wrong magic, zero length or bad XML: getXmlFromBinary gives
    // nothing. A length past the end is cut to the bytes that exist.
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (typeEtat) || attributDouble (*xml))
        return nullptr;
    // Keep our own spelling, so the next save writes the same root.
    xml->setTagName (typeEtat);
    return xml;
}

void TambrelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Parameters missing from the block take their defaults, out-of-range
    // values are clamped by their ranges; the host hears every change.
    if (const auto xml = lireEtat (data, sizeInBytes))
        parametres.replaceState (juce::ValueTree::fromXml (*xml));
}
