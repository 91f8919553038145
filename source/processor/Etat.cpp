// Saved state: the parameter tree as one-line XML in JUCE's binary wrapper
// ("VC2!", length, text, zero byte). Message thread.

#include "processor/TambrelProcessor.h"

#include "processor/XmlSimple.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// A decimal number, as JUCE writes doubles ("-1.5", "40.0", "1e-05"), that is finite.
bool nombreFini (const juce::String& texte)
{
    const auto t = texte.trim();
    auto p = t.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;
    int chiffres = 0;
    while (p.isDigit())
        ++p, ++chiffres;
    if (*p == '.')
        for (++p; p.isDigit(); ++p)
            ++chiffres;
    if (chiffres == 0)
        return false;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '-' || *p == '+')
            ++p;
        if (! p.isDigit())
            return false;
        while (p.isDigit())
            ++p;
    }
    return p.isEmpty() && std::isfinite (t.getDoubleValue());
}
} // namespace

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
    // A real state is under 300 bytes: one far past that is refused before any
    // parsing, which would take seconds and gigabytes on the host's thread.
    if (sizeInBytes < 0 || sizeInBytes > tailleEtatMax)
        return nullptr;
    // JUCE's XML reader only gets well-formed, plain XML (on malformed input
    // it can read past the end or never return): the text getXmlFromBinary
    // would take is checked first. A duplicated attribute is refused too: the
    // parameters would read its first value and the next save write its last.
    if (sizeInBytes > 8)
    {
        juce::uint32 longueur;
        std::memcpy (&longueur, static_cast<const char*> (data) + 4, 4);
        longueur = juce::ByteOrder::swapIfBigEndian (longueur);
        const auto disponible = static_cast<std::size_t> (sizeInBytes - 8);
        if (! tambrel::xmlSimple (static_cast<const char*> (data) + 8, std::min<std::size_t> (longueur, disponible)))
            return nullptr;
    }

    // Too short, wrong magic, zero length or bad XML: getXmlFromBinary gives
    // nothing. A length past the end is cut to the bytes that exist.
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (typeEtat))
        return nullptr;
    // Keep our own spelling, so the next save writes the same root.
    xml->setTagName (typeEtat);
    // A value that is not a finite number ("nan", "inf", "abc") counts as
    // missing: the parameter takes its default, and the next save a number.
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->hasAttribute ("value") && ! nombreFini (param->getStringAttribute ("value")))
            param->removeAttribute ("value");
    return xml;
}

void TambrelProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Parameters missing from the block take their defaults, out-of-range
    // values are clamped by their ranges; the host hears every change.
    if (const auto xml = lireEtat (data, sizeInBytes))
        parametres.replaceState (juce::ValueTree::fromXml (*xml));
}
