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

void TambrelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Too short, wrong magic, zero length or bad XML: getXmlFromBinary gives
    // nothing. A length past the end is cut to the bytes that exist.
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    const auto type = parametres.state.getType().toString();
    if (! xml->getTagName().equalsIgnoreCase (type))
        return;
    // Keep our own spelling, so the next save writes the same root.
    xml->setTagName (type);

    // Parameters missing from the block take their defaults, out-of-range
    // values are clamped by their ranges; the host hears every change.
    parametres.replaceState (juce::ValueTree::fromXml (*xml));
}
