// Saved state: the parameter tree as one-line XML in JUCE's binary wrapper
// ("VC2!", length, text, zero byte). Message thread.

#include "TambrelProcessor.h"

void TambrelProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const auto etat = parametres.copyState();
    if (! etat.isValid())
        return;
    if (const auto xml = etat.createXml())
        copyXmlToBinary (*xml, destination);
}

std::unique_ptr<juce::XmlElement> TambrelProcessor::lireEtat (const void* data, int sizeInBytes)
{
    // Too short, wrong magic, zero length or bad XML: getXmlFromBinary gives
    // nothing. A length past the end is cut to the bytes that exist.
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (typeEtat))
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
