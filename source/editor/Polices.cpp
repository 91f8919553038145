/*
 * Chooses at build time where the editor's fonts come from: typefaces built from data carried in
 * the binary, or the platform's own default faces. Both branches define the same two functions, so
 * callers need not know which is in use.
 */
#include "editor/Polices.h"

#if TAMBREL_POLICES_EMBARQUEES
#include <PolicesEmbarquees.h>
#endif

namespace tambrel
{

// Every font of the editor is made here, so a JUCE with FontOptions only
// changes these two functions.

#if TAMBREL_POLICES_EMBARQUEES
namespace
{
// The faces the binary carries, made once.
juce::Typeface::Ptr face (const char* donnees, int taille)
{
    return juce::Typeface::createSystemTypefaceFor (donnees, static_cast<size_t> (taille));
}

const juce::Typeface::Ptr& sans (bool gras)
{
    // Both weights are built together on the first call and kept until unload, so painting never
    // parses font data again and the returned reference stays valid.
    static const juce::Typeface::Ptr normale = face (dejavu::DejaVuSans_ttf, dejavu::DejaVuSans_ttfSize),
                                     grasse = face (dejavu::DejaVuSansBold_ttf, dejavu::DejaVuSansBold_ttfSize);
    return gras ? grasse : normale;
}

const juce::Typeface::Ptr& mono (bool gras)
{
    static const juce::Typeface::Ptr normale = face (dejavu::DejaVuSansMono_ttf, dejavu::DejaVuSansMono_ttfSize),
                                     grasse = face (dejavu::DejaVuSansMonoBold_ttf, dejavu::DejaVuSansMonoBold_ttfSize);
    return gras ? grasse : normale;
}
} // namespace

// A font made from a typeface starts at JUCE's default height, so the size is set afterwards.
juce::Font police (float taille, bool gras) { return juce::Font (sans (gras)).withHeight (taille); }

juce::Font chasse (float taille, bool gras) { return juce::Font (mono (gras)).withHeight (taille); }
#else
juce::Font police (float taille, bool gras) { return juce::Font (taille, gras ? juce::Font::bold : juce::Font::plain); }

juce::Font chasse (float taille, bool gras)
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), gras ? "Bold" : "Regular", taille);
}
#endif

} // namespace tambrel
