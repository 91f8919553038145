// The command-line host's audio files: every format libsndfile reads, the
// output's format from its name, files cut short and writing through links.

#include "Outil.h"

namespace essai = tambrel::essai;
using namespace tambrel::outil;
using namespace tambrel::essai::outil;

TEST (Outil, FormatsDEntree)
{
    Dossier dossier;
    const auto source = stereo (0.1);
    struct Cas
    {
        const char* nom;
        int bits;
        int canaux;
    };
    // Written by JUCE's own writers; 8-bit WAV is read too, through libsndfile.
    const Cas cas[] = { { "pcm16.wav", 16, 2 }, { "pcm24.aiff", 24, 1 }, { "pcm32.wav", 32, 2 }, { "pcm8.wav", 8, 1 } };
    for (const auto& c : cas)
    {
        const juce::File f (dossier (c.nom));
        {
            std::unique_ptr<juce::AudioFormat> format;
            if (f.hasFileExtension ("aiff"))
                format = std::make_unique<juce::AiffAudioFormat>();
            else
                format = std::make_unique<juce::WavAudioFormat>();
            auto flux = f.createOutputStream();
            std::unique_ptr<juce::AudioFormatWriter> w (format->createWriterFor (flux.release(), 44100.0,
                                                                                 static_cast<unsigned> (c.canaux), c.bits, {},
                                                                                 0));
            ASSERT_NE (w, nullptr);
            w->writeFromAudioSampleBuffer (source.canaux, 0, source.canaux.getNumSamples());
        }
        ASSERT_EQ (lancer ({ "rendre", "-y", f.getFullPathName(), dossier ("out.wav") }), 0) << c.nom;
        const auto lu = lireAudio (f), sortie = lireAudio (juce::File (dossier ("out.wav")));
        ASSERT_EQ (lu.canaux.getNumChannels(), c.canaux);
        EXPECT_LE (ecartMax (lu.canaux, source.canaux), std::ldexp (2.0f, 1 - c.bits)) << c.nom; // two steps
        EXPECT_EQ (sortie.frequence, 44100.0);
        EXPECT_TRUE (egaux (sortie.canaux, lu.canaux)) << c.nom; // neutral: the input, at its own rate and width
    }
}

// A copy cut short renders what it holds, with a warning that gives the real
// length; nothing is made up to fill the length its header announces.
TEST (Outil, FichierTronque)
{
    Dossier dossier;
    const auto source = stereo (1.0);
    struct Cas
    {
        const char* nom;
        int format;
    };
    const Cas cas[] = { { "t.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 },
                        { "t.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24 },
                        { "t.w64", SF_FORMAT_W64 | SF_FORMAT_FLOAT },
                        { "t.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT },
                        { "t.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16 } };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        const juce::File f (dossier (c.nom));
        ASSERT_TRUE (ecrireSndfile (f, c.format, source));
        std::string texte, avis;
        ASSERT_EQ (lancer ({ "rendre", "-y", f.getFullPathName(), dossier ("entier.wav") }, &texte, &avis), 0);
        EXPECT_EQ (avis, "") << "a whole file";

        ASSERT_EQ (truncate (f.getFullPathName().toRawUTF8(), f.getSize() * 6 / 10), 0);
        ASSERT_EQ (lancer ({ "rendre", "-y", f.getFullPathName(), dossier ("out.wav") }, &texte, &avis), 0);
        const auto present = lireAudio (f);
        const int n = present.canaux.getNumSamples();
        EXPECT_GT (n, 0);
        EXPECT_LT (n, 48000 * 7 / 10);
        EXPECT_NE (avis.find ("est tronqué : l'en-tête annonce 1,000 s, le fichier n'en contient que "
                              + nombre (n / 48000.0, 3).toStdString() + " s (" + std::to_string (n) + " échantillons)"),
                   std::string::npos)
            << avis;
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux, present.canaux)); // neutral: what is there
    }
}

// The output's extension names its format (or --format does); what is not
// written is refused before the work starts.
TEST (Outil, FormatDeSortie)
{
    Dossier dossier;
    const auto entree = stereo (0.3);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    auto reference = directement (entree, 512, { { "attaque", 40.0f }, { "sortie", -6.0f } });
    ASSERT_LT (reference.getMagnitude (0, reference.getNumSamples()), 1.0f); // FLAC's integers hold it all

    struct Cas
    {
        const char* nom;
        juce::StringArray options;
        int format;
    };
    const Cas cas[] = {
        { "o.wav", {}, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT },
        { "o.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24 },
        { "o.aiff", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT },
        { "o.AIF", {}, SF_FORMAT_AIFF | SF_FORMAT_FLOAT },
        { "o.w64", {}, SF_FORMAT_W64 | SF_FORMAT_FLOAT },
        { "o.caf", {}, SF_FORMAT_CAF | SF_FORMAT_FLOAT },
        { "o.rf64", {}, SF_FORMAT_RF64 | SF_FORMAT_FLOAT },
        { "o.son", { "--format", "flac" }, SF_FORMAT_FLAC | SF_FORMAT_PCM_24 },
        { "o2.son", { "--format=caf" }, SF_FORMAT_CAF | SF_FORMAT_FLOAT },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        juce::StringArray mots { "rendre", dossier ("in.wav"), dossier (c.nom), "--attaque", "40", "--sortie", "-6" };
        mots.addArray (c.options);
        ASSERT_EQ (lancer (mots), 0);
        EXPECT_EQ (formatDe (juce::File (dossier (c.nom))), c.format);
        const auto lu = lireAudio (juce::File (dossier (c.nom)));
        EXPECT_EQ (lu.frequence, 48000.0);
        ASSERT_EQ (lu.canaux.getNumSamples(), reference.getNumSamples());
        if ((c.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT)
            EXPECT_TRUE (egaux (lu.canaux, reference));
        else
            EXPECT_LE (ecartMax (lu.canaux, reference), 1.0f / 8388608.0f); // 24 bits
    }

    // Past full scale, FLAC's integers clip: said, not silent.
    std::string texte, avis;
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("fort.flac"), "--sortie", "12" }, &texte, &avis), 0);
    EXPECT_NE (avis.find ("FLAC 24 bits l'écrête"), std::string::npos) << avis;
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("fort.w64"), "--sortie", "12" }, &texte, &avis), 0);
    EXPECT_EQ (avis, "");

    for (const char* nom : { "o.mp3", "o.ogg", "o.opus", "o.txt", "sans-extension" })
    {
        refuse ({ "rendre", dossier ("in.wav"), dossier (nom) }, true, "formats de sortie");
        EXPECT_FALSE (juce::File (dossier (nom)).exists()) << nom;
    }
    refuse ({ "rendre", dossier ("in.wav"), dossier ("x.wav"), "--format", "mp3" }, true, "--format mp3");
    EXPECT_FALSE (juce::File (dossier ("x.wav")).exists());
}

namespace
{
// The file's samples, interleaved, as doubles: exact for every integer width.
std::vector<double> echantillons (const juce::File& f)
{
    SF_INFO info {};
    SNDFILE* s = sf_open (f.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (s == nullptr)
        return {};
    std::vector<double> x (static_cast<size_t> (info.frames * info.channels));
    x.resize (static_cast<size_t> (sf_readf_double (s, x.data(), info.frames) * info.channels));
    sf_close (s);
    return x;
}
} // namespace

// --bits: integers rounded to the nearest step (16 bits dithered, with the
// noise of TPDF and nothing that follows the signal), floats intact, what a
// format cannot hold refused before any work.
TEST (Outil, Resolutions)
{
    Dossier dossier;
    const auto entree = stereo (0.5);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    const auto reference = directement (entree, 512, { { "attaque", 40.0f }, { "sortie", -6.0f } });
    std::vector<double> attendu; // interleaved, as files hold it
    for (int i = 0; i < reference.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            attendu.push_back (reference.getSample (c, i));

    struct Cas
    {
        const char* nom;
        juce::StringArray options;
        int format;
        int bits; // 0: floats
        const char* bilan;
    };
    const Cas cas[] = {
        { "b16.wav", { "--bits", "16" }, SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 16, "WAV 16 bits (dither TPDF)" },
        { "b24.wav", { "--bit-depth=24" }, SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 24, "WAV 24 bits" },
        { "b32.wav", { "--bits", "32" }, SF_FORMAT_WAVEX | SF_FORMAT_PCM_32, 32, "WAV 32 bits" },
        { "b32f.wav", { "--bits", "32F" }, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 0, "WAV 32 bits flottants" },
        { "b16.flac", { "--bits", "16" }, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 16, "FLAC 16 bits (dither TPDF)" },
        { "b24.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 24, "FLAC 24 bits" },
        { "b24.aiff", { "--bits", "24" }, SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 24, "AIFF 24 bits" },
        { "b32.caf", { "--bits", "32" }, SF_FORMAT_CAF | SF_FORMAT_PCM_32, 32, "CAF 32 bits" },
        { "b16.w64", { "--bits", "16" }, SF_FORMAT_W64 | SF_FORMAT_PCM_16, 16, "Wave64 16 bits (dither TPDF)" },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        juce::StringArray mots { "rendre", dossier ("in.wav"), dossier (c.nom), "--attaque", "40", "--sortie", "-6" };
        mots.addArray (c.options);
        std::string texte, avis;
        ASSERT_EQ (lancer (mots, &texte, &avis), 0);
        EXPECT_NE (texte.find (std::string (c.bilan) + (c.bits == 0 ? "" : " ")), std::string::npos) << texte;
        EXPECT_EQ (formatDe (juce::File (dossier (c.nom))), c.format);
        const auto lu = echantillons (juce::File (dossier (c.nom)));
        ASSERT_EQ (lu.size(), attendu.size());
        if (c.bits == 0)
        {
            EXPECT_EQ (lu, attendu);
            continue;
        }
        // In steps of the format: whole numbers, off by at most half a step
        // (1.5 with dither), the error centred and, with dither, spread as
        // TPDF plus rounding (variance 1/6 + 1/12 step², so 0.5 step RMS).
        // At 16 bits, samples already on a step (the silence between hits)
        // are not dithered: they come out exact, and the statistics are of
        // the others.
        const double pas = std::ldexp (1.0, c.bits - 1);
        double somme = 0.0, carres = 0.0, pire = 0.0, n = 0.0;
        bool entiers = true, exacts = true;
        for (size_t i = 0; i < lu.size(); ++i)
        {
            entiers = entiers && lu[i] * pas == std::floor (lu[i] * pas);
            const double e = (lu[i] - attendu[i]) * pas;
            if (c.bits == 16 && attendu[i] * pas == std::nearbyint (attendu[i] * pas))
            {
                exacts = exacts && e == 0.0;
                continue;
            }
            somme += e;
            carres += e * e;
            pire = std::max (pire, std::abs (e));
            n += 1.0;
        }
        ASSERT_GT (n, 0.5 * static_cast<double> (lu.size())); // most of the signal is dithered
        const double rms = std::sqrt (carres / n);
        EXPECT_TRUE (entiers);
        EXPECT_TRUE (exacts);
        EXPECT_LT (std::abs (somme / n), 0.02);
        if (c.bits == 16)
        {
            EXPECT_LE (pire, 1.5);
            EXPECT_NEAR (rms, 0.5, 0.03);
        }
        else
            EXPECT_LE (pire, 0.5);
    }

    // The dither's sequence is fixed: the same render gives the same file.
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("encore.wav"), "--attaque", "40", "--sortie", "-6", "--bits",
                         "16", "--bloc", "37" }),
               0);
    EXPECT_TRUE (juce::File (dossier ("encore.wav")).hasIdenticalContentTo (juce::File (dossier ("b16.wav"))));

    // Integers saturate at full scale, and say so; floats keep everything.
    std::string texte, avis;
    ASSERT_EQ (lancer ({ "rendre", dossier ("in.wav"), dossier ("fort.wav"), "--sortie", "12", "--bits", "24" }, &texte, &avis),
               0);
    EXPECT_NE (avis.find ("WAV 24 bits (RF64 au-delà de 4 Gio) l'écrête (--bits 32f garde tout)"), std::string::npos) << avis;
    const auto fort = echantillons (juce::File (dossier ("fort.wav")));
    ASSERT_FALSE (fort.empty());
    EXPECT_EQ (*std::max_element (fort.begin(), fort.end()), 1.0 - std::ldexp (1.0, -23));
    EXPECT_EQ (*std::min_element (fort.begin(), fort.end()), -1.0);

    for (const auto& [mots, message] : std::vector<std::pair<juce::StringArray, std::string>> {
             { { "--bits", "32" }, "--bits 32 : FLAC s'écrit en 16 ou 24 bits" },
             { { "--bits", "32f" }, "--bits 32f : FLAC s'écrit en 16 ou 24 bits" },
             { { "--bit-depth", "20" }, "--bit-depth 20 : 16, 24, 32 ou 32f attendu" },
             { { "--bits", "" }, "16, 24, 32 ou 32f attendu" } })
    {
        juce::StringArray m { "rendre", dossier ("in.wav"), dossier ("non.flac") };
        m.addArray (mots);
        refuse (m, true, message);
        EXPECT_FALSE (juce::File (dossier ("non.flac")).exists());
    }
}

// 16 bits that change nothing when nothing changes: a 16-bit input at the
// neutral setting, or through the host's bypass, comes back bit for bit, and
// digital silence stays digital silence; what the plug-in shapes keeps its
// dither (Resolutions).
TEST (Outil, SeizeBitsInchanges)
{
    Dossier dossier;
    const auto source = stereo (0.5);
    ASSERT_TRUE (ecrireSndfile (juce::File (dossier ("in16.wav")), SF_FORMAT_WAV | SF_FORMAT_PCM_16, source));
    Audio silence;
    silence.canaux.setSize (2, 24000);
    silence.canaux.clear();
    ASSERT_TRUE (ecrireSndfile (juce::File (dossier ("muet.wav")), SF_FORMAT_WAV | SF_FORMAT_PCM_16, silence));
    const auto entree = lireAudio (juce::File (dossier ("in16.wav")));

    const std::pair<const char*, juce::StringArray> cas[] = {
        { "in16.wav", {} },
        { "in16.wav", { "--bypass" } },
        { "muet.wav", { "--attaque", "80", "--sortie", "6" } },
    };
    for (const auto& [nom, options] : cas)
    {
        SCOPED_TRACE (nom + options.joinIntoString (" ").toStdString());
        juce::StringArray mots { "rendre", "-y", dossier (nom), dossier ("out16.wav"), "--bits", "16" };
        mots.addArray (options);
        ASSERT_EQ (lancer (mots), 0);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out16.wav"))).canaux,
                            juce::String (nom) == "muet.wav" ? silence.canaux : entree.canaux));
    }
}

// What a file says about itself goes from the input to the output: the BWF
// bext chunk (its TimeReference as it was: the output is aligned), the
// strings and the cue points, where the output's format holds them; what it
// cannot hold is named in one line.
TEST (Outil, MetadonneesGardees)
{
    Dossier dossier;
    const auto source = stereo (0.5);
    {
        SF_INFO info {};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* sf = sf_open (dossier ("bwf.wav").toRawUTF8(), SFM_WRITE, &info);
        ASSERT_NE (sf, nullptr);
        SF_BROADCAST_INFO bext {};
        std::strcpy (bext.description, "Kick In, prise 3");
        std::strcpy (bext.originator, "Studio B");
        bext.time_reference_low = 123456789;
        bext.time_reference_high = 1;
        ASSERT_EQ (sf_command (sf, SFC_SET_BROADCAST_INFO, &bext, sizeof bext), SF_TRUE);
        sf_set_string (sf, SF_STR_TITLE, "Kick In");
        sf_set_string (sf, SF_STR_ARTIST, "Les Batteurs");
        sf_set_string (sf, SF_STR_COMMENT, "prise 3");
        sf_set_string (sf, SF_STR_DATE, "2026-12-01");
        SF_CUES reperes {};
        reperes.cue_count = 2;
        reperes.cue_points[0].indx = 1;
        reperes.cue_points[0].sample_offset = 1200;
        reperes.cue_points[1].indx = 2;
        reperes.cue_points[1].sample_offset = 9600;
        ASSERT_EQ (sf_command (sf, SFC_SET_CUE, &reperes, sizeof reperes), SF_TRUE);
        std::vector<float> entrelace;
        for (int i = 0; i < source.canaux.getNumSamples(); ++i)
            for (int c = 0; c < 2; ++c)
                entrelace.push_back (source.canaux.getSample (c, i));
        sf_writef_float (sf, entrelace.data(), source.canaux.getNumSamples());
        sf_close (sf);
    }
    struct Lu
    {
        std::map<int, std::string> chaines;
        std::optional<SF_BROADCAST_INFO> bext;
        std::vector<sf_count_t> reperes;
    };
    auto lire = [] (const juce::String& chemin) {
        Lu lu;
        SF_INFO info {};
        SNDFILE* sf = sf_open (chemin.toRawUTF8(), SFM_READ, &info);
        if (sf == nullptr)
            return lu;
        for (const int type : { SF_STR_TITLE, SF_STR_ARTIST, SF_STR_COMMENT, SF_STR_DATE })
            if (const char* t = sf_get_string (sf, type))
                lu.chaines[type] = t;
        SF_BROADCAST_INFO bext {};
        if (sf_command (sf, SFC_GET_BROADCAST_INFO, &bext, sizeof bext) == SF_TRUE)
            lu.bext = bext;
        SF_CUES reperes {};
        if (sf_command (sf, SFC_GET_CUE, &reperes, sizeof reperes) == SF_TRUE)
            for (uint32_t i = 0; i < reperes.cue_count; ++i)
                lu.reperes.push_back (reperes.cue_points[i].sample_offset);
        sf_close (sf);
        return lu;
    };
    const auto entree = lire (dossier ("bwf.wav"));
    ASSERT_EQ (entree.chaines.size(), 4u);
    ASSERT_TRUE (entree.bext);

    struct Cas
    {
        const char* sortie;
        bool bext, reperes;
        std::vector<std::string> perdues; // in the warning
    };
    const Cas cas[] = {
        // WAV is written as RF64 that falls back to WAV: libsndfile writes no
        // cue points there; AIFF keeps them.
        { "out.wav", true, false, { "repères" } },
        { "out.aiff", false, true, { "bext (BWF", "date" } },
        { "out.flac", false, false, { "bext (BWF", "repères" } },
    };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.sortie);
        std::string texte, avis;
        ASSERT_EQ (lancer ({ "rendre", dossier ("bwf.wav"), dossier (c.sortie), "--attaque", "30" }, &texte, &avis), 0);
        const auto sortie = lire (dossier (c.sortie));
        auto chaines = entree.chaines;
        if (juce::String (c.sortie).endsWith (".aiff"))
            chaines.erase (SF_STR_DATE); // AIFF has no place for it
        EXPECT_EQ (sortie.chaines, chaines);
        EXPECT_EQ (sortie.bext.has_value(), c.bext);
        if (c.bext && sortie.bext)
        {
            EXPECT_EQ (sortie.bext->time_reference_low, 123456789u);
            EXPECT_EQ (sortie.bext->time_reference_high, 1u);
            EXPECT_STREQ (sortie.bext->description, "Kick In, prise 3");
        }
        EXPECT_EQ (sortie.reperes, c.reperes ? entree.reperes : std::vector<sf_count_t> {});
        for (const auto& p : c.perdues)
            EXPECT_NE (avis.find (p), std::string::npos) << p << "\n" << avis;
        if (c.perdues.empty())
        {
            EXPECT_EQ (avis.find ("ne garde pas"), std::string::npos) << avis;
        }
    }
}

// Writing through a symbolic link writes its target, as audio tools do; the
// link stays.
TEST (Outil, EcritureAuTraversDUnLien)
{
    Dossier dossier;
    const auto entree = stereo (0.1);
    ecrireAudio (juce::File (dossier ("in.wav")), entree);
    juce::File (dossier ("ailleurs")).createDirectory();
    const juce::File cible (dossier ("ailleurs/cible.wav")), lien (dossier ("lien.wav"));
    ASSERT_TRUE (cible.createSymbolicLink (lien, true)); // the target does not exist yet

    ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), lien.getFullPathName() }), 0);
    EXPECT_TRUE (lien.isSymbolicLink());
    EXPECT_TRUE (egaux (lireAudio (cible).canaux, entree.canaux));

    ASSERT_EQ (lancer ({ "rendre", "-y", dossier ("in.wav"), lien.getFullPathName(), "--attaque", "50" }), 0);
    EXPECT_TRUE (lien.isSymbolicLink());
    EXPECT_TRUE (egaux (lireAudio (cible).canaux, directement (entree, 512, { { "attaque", 50.0f } })));
}

// Every format libsndfile reads, as small generated files: the neutral render
// is exactly what was read, and what was read is the signal written.
TEST (Outil, FormatsLusParLibsndfile)
{
    Dossier dossier;
    const auto source = stereo (0.3);
    struct Cas
    {
        const char* nom;
        int format;
        float tolerance;
        bool perte;
    };
    const Cas cas[] = {
        // Integers within two steps: writers scale by 2^(n-1) - 1, readers by 2^(n-1).
        { "u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2.0f / 128.0f, false },
        { "double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 0.0f, false },
        { "float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0.0f, false },
        { "ulaw.wav", SF_FORMAT_WAV | SF_FORMAT_ULAW, 0.04f, false },
        { "alaw.wav", SF_FORMAT_WAV | SF_FORMAT_ALAW, 0.04f, false },
        { "float.rf64", SF_FORMAT_RF64 | SF_FORMAT_FLOAT, 0.0f, false },
        { "pcm24.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_24, 2.0f / 8388608.0f, false },
        { "pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2.0f / 32768.0f, false },
        { "float.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 0.0f, false },
        { "pcm24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2.0f / 8388608.0f, false },
        { "pcm16.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16, 2.0f / 32768.0f, false },
        { "vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.0f, true },
        { "opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 0.0f, true },
        { "mp3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.0f, true },
    };
    const double energie = source.canaux.getRMSLevel (0, 0, source.canaux.getNumSamples());
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.nom);
        const juce::File f (dossier (c.nom));
        // Debian's libsndfile writes every one of them, MP3 included.
        ASSERT_TRUE (ecrireSndfile (f, c.format, source)) << "libsndfile cannot write " << c.nom;
        ASSERT_EQ (lancer ({ "rendre", "-y", f.getFullPathName(), dossier ("out.wav") }), 0);
        const auto lu = lireAudio (f);
        EXPECT_EQ (lu.frequence, 48000.0);
        ASSERT_EQ (lu.canaux.getNumChannels(), 2);
        EXPECT_TRUE (egaux (lireAudio (juce::File (dossier ("out.wav"))).canaux, lu.canaux));
        const int n = source.canaux.getNumSamples();
        if (! c.perte)
        {
            EXPECT_EQ (lu.canaux.getNumSamples(), n);
            EXPECT_LE (ecartMax (lu.canaux, source.canaux), c.tolerance);
        }
        else
        {
            // Codecs add a little padding and change the waveform, not the level.
            EXPECT_GE (lu.canaux.getNumSamples(), n * 9 / 10);
            EXPECT_LE (lu.canaux.getNumSamples(), n * 11 / 10 + 4096);
            const double e = lu.canaux.getRMSLevel (0, 0, lu.canaux.getNumSamples())
                             * std::sqrt (static_cast<double> (lu.canaux.getNumSamples()) / n);
            EXPECT_NEAR (20.0 * std::log10 (e / energie), 0.0, 3.0);
        }
    }
}
