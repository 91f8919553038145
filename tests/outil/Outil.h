#pragma once

// What the command-line host's tests share: a temporary folder, test audio,
// the commands run in-process, and libsndfile as a second reader and writer.

#include "AudioFichier.h"
#include "Commandes.h"
#include "Erreur.h"
#include "Rendu.h"
#include "RenduOutil.h"
#include "Signaux.h"
#include "Texte.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <sndfile.h>
#include <sys/stat.h>

#include <sstream>
#include <unistd.h>

namespace tambrel::essai::outil
{
using namespace tambrel::outil;

struct Dossier
{
    // Declared before racine, which is initialised from it: tmp picks the unique name and the
    // constructor makes a folder there.
    juce::TemporaryFile tmp { "tambrel-outil" };
    juce::File racine = tmp.getFile();
    Dossier() { racine.createDirectory(); }
    ~Dossier() { racine.deleteRecursively(); }
    juce::String operator() (const char* nom) const { return racine.getChildFile (nom).getFullPathName(); }
};

// ThreadSanitizer's runtime writes half a megabyte to a file of its own before
// main: under a small `ulimit -f` a tool built with it dies by SIGXFSZ
// before it could do anything. The cases that need one run in the other trees.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool sousTSan = true;
#else
inline constexpr bool sousTSan = false;
#endif
#else
inline constexpr bool sousTSan = false;
#endif

inline Audio stereo (double secondes = 1.0)
{
    Audio a;
    // The two channels differ, so a swap or a copy of one over the other shows. The rate stays at
    // Audio's default, and d must be no longer than g, which sizes the buffer.
    const auto g = essai::frappes (48000.0, secondes), d = essai::frappes (48000.0, secondes, 0.7, 3);
    a.canaux.setSize (2, static_cast<int> (g.size()));
    a.canaux.copyFrom (0, 0, g.data(), static_cast<int> (g.size()));
    a.canaux.copyFrom (1, 0, d.data(), static_cast<int> (d.size()));
    return a;
}

inline bool egaux (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    // Sizes first: memcmp would otherwise read past the shorter buffer. It compares bits, so 0.0
    // and -0.0 count as different.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * static_cast<size_t> (a.getNumSamples()))
            != 0)
            return false;
    return true;
}

// What a host does with the linked processor, latency compensated by hand.
inline juce::AudioBuffer<float> directement (const Audio& entree, int bloc,
                                             std::initializer_list<std::pair<const char*, float>> reglages)
{
    TambrelProcessor p;
    // Values come in plain units, such as 40 for attaque, while setValueNotifyingHost takes 0 to
    // 1. An unknown id gives a null parameter here.
    for (auto [id, v] : reglages)
        p.parametres.getParameter (id)->setValueNotifyingHost (p.parametres.getParameter (id)->convertTo0to1 (v));
    p.prepareToPlay (48000.0, bloc);
    const int d = p.getLatencySamples(), n = entree.canaux.getNumSamples();
    // d zeros follow the input to push its tail out of the processor: 48000 samples with a latency
    // of 72 make 48072, and the result is read from 72 on.
    std::vector<std::vector<float>> x (2, std::vector<float> (static_cast<size_t> (n + d), 0.0f));
    for (int c = 0; c < 2; ++c)
        std::copy_n (entree.canaux.getReadPointer (c), n, x[static_cast<size_t> (c)].begin());
    essai::rendre (p, x, bloc);
    juce::AudioBuffer<float> sortie (2, n);
    for (int c = 0; c < 2; ++c)
        sortie.copyFrom (c, 0, x[static_cast<size_t> (c)].data() + d, n);
    return sortie;
}

// A sanitizer's runtime reads the suppressions its options name, and stops
// if it cannot: `nobody`'s child gets copies it may read, beside its tool.
inline std::string suppressionsLisibles (const std::string& variable, const juce::File& dossier)
{
    const std::string options = "_OPTIONS=", cle = "suppressions=";
    const auto egal = variable.find ('=');
    const auto debut = variable.find (cle);
    if (egal == std::string::npos || egal + 1 < options.size()
        || variable.compare (egal + 1 - options.size(), options.size(), options) != 0 || debut == std::string::npos)
        return variable;
    // A path in quotes, or up to the next option.
    const auto nom = debut + cle.size();
    const bool guillemets = variable.compare (nom, 1, "\"") == 0;
    const auto ouvert = nom + (guillemets ? 1 : 0);
    auto ferme = variable.find (guillemets ? '"' : ':', ouvert);
    if (ferme == std::string::npos)
        ferme = variable.size();
    const juce::File original (variable.substr (ouvert, ferme - ouvert));
    const auto copie = dossier.getChildFile ("outil-personne").getChildFile (original.getFileName());
    copie.getParentDirectory().createDirectory();
    original.copyFileTo (copie);
    chmod (copie.getFullPathName().toRawUTF8(), 0644);
    const auto suite = std::min (variable.size(), ferme + (guillemets ? 1 : 0));
    return variable.substr (0, nom) + "\"" + copie.getFullPathName().toStdString() + "\"" + variable.substr (suite);
}

inline int lancer (juce::StringArray mots, std::string* texte = nullptr, std::string* avertissements = nullptr)
{
    std::ostringstream flux, avis;
    const auto commande = mots[0];
    mots.remove (0);
    const int code = commande == "rendre"    ? commandeRendre (mots, flux, avis)
                     : commande == "etat"    ? commandeEtat (mots, flux, avis)
                     : commande == "auto"    ? commandeAuto (mots, flux)
                     : commande == "capture" ? commandeCapture (mots, flux)
                                             : commandeDemo (mots, flux);
    if (texte != nullptr)
        *texte = flux.str();
    if (avertissements != nullptr)
        *avertissements = avis.str();
    return code;
}

// The command must refuse with this kind of error and a message that says why.
inline void refuse (const juce::StringArray& mots, bool usage, const std::string& message)
{
    SCOPED_TRACE (mots.joinIntoString (" "));
    try
    {
        lancer (mots);
        ADD_FAILURE() << "accepted";
    }
    catch (const ErreurUsage& e)
    {
        EXPECT_TRUE (usage) << e.what();
        EXPECT_NE (std::string (e.what()).find (message), std::string::npos) << e.what();
    }
    catch (const Erreur& e)
    {
        EXPECT_FALSE (usage) << e.what();
        EXPECT_NE (std::string (e.what()).find (message), std::string::npos) << e.what();
    }
}

// A file written by libsndfile itself, in any of its formats.
inline bool ecrireSndfile (const juce::File& f, int format, const Audio& a)
{
    SF_INFO info {};
    info.samplerate = static_cast<int> (a.frequence);
    info.channels = a.canaux.getNumChannels();
    info.format = format;
    if (! sf_format_check (&info))
        return false;
    SNDFILE* s = sf_open (f.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    if (s == nullptr)
        return false;
    // libsndfile takes interleaved frames: in stereo, the right sample of frame 5 goes to index
    // 11.
    std::vector<float> x (static_cast<size_t> (a.canaux.getNumSamples() * info.channels));
    for (int i = 0; i < a.canaux.getNumSamples(); ++i)
        for (int c = 0; c < info.channels; ++c)
            x[static_cast<size_t> (i * info.channels + c)] = a.canaux.getSample (c, i);
    const bool ok = sf_writef_float (s, x.data(), a.canaux.getNumSamples()) == a.canaux.getNumSamples();
    // sf_close comes first in the test so that the file is closed even after a short write.
    return sf_close (s) == 0 && ok;
}

// The file's format as libsndfile reads it: major type | sample type.
inline int formatDe (const juce::File& f)
{
    SF_INFO info {};
    SNDFILE* s = sf_open (f.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (s == nullptr)
        return 0;
    sf_close (s);
    return info.format;
}

inline float ecartMax (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float e = 0.0f;
    // Covers the shorter length only, so a test that cares about length must check it apart. b
    // needs at least as many channels as a.
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
            e = std::max (e, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return e;
}

// A missing file gives an empty block, so the caller must know that the file exists.
inline juce::MemoryBlock octets (const juce::String& chemin)
{
    juce::MemoryBlock m;
    juce::File (chemin).loadFileAsData (m);
    return m;
}
} // namespace tambrel::essai::outil
