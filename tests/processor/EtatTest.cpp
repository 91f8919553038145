/*
 * Checks that the processor's state survives a trip through bytes, and that damaged bytes leave
 * the parameters alone. Tests either take a block from getStateInformation or build one with bloc,
 * pass it to setStateInformation, then compare all seven values, read back in the order of
 * tambrel::IDS. Most first move the parameters to autres, so that a refused block (values stay)
 * and an accepted one lacking some entries (those fall back to defaults) give different results.
 * The last test restores in the middle of playback and follows the output sample by sample.
 */
#include "Pret.h"
#include "Rendu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace essai = tambrel::essai;

namespace
{
// A state block by hand: magic, length field, text, zero byte.
juce::MemoryBlock bloc (const std::string& texte, const char* magie = "VC2!", int longueur = -1, int tronquer = 0)
{
    juce::MemoryBlock b;
    b.append (magie, 4);
    // A negative longueur means the text's true size; any other value goes into the field as it
    // is, so a case can announce 0 or 100000 bytes while the text stays the same.
    const auto l = static_cast<juce::uint32> (longueur < 0 ? static_cast<int> (texte.size()) : longueur);
    // The field is little-endian on every machine, so the bytes are swapped only where the
    // processor is big-endian.
    const juce::uint32 le = juce::ByteOrder::swapIfBigEndian (l);
    b.append (&le, 4);
    b.append (texte.data(), texte.size());
    // One byte of the empty literal is its terminating zero.
    b.append ("", 1);
    // Cuts tronquer bytes off the end, the zero byte first: an empty text with tronquer 1 gives 4
    // + 4 + 0 + 1 - 1 = 8 bytes, a header and nothing after it.
    b.setSize (b.getSize() - static_cast<size_t> (tronquer));
    return b;
}

// Both lists follow tambrel::IDS: attaque, sustain, vitesse, focus, sortie, mix, clip.
const std::vector<float> defauts { 0.0f, 0.0f, 50.0f, 0.0f, 0.0f, 100.0f, 0.0f };
// Differs from defauts in every position, so a parameter that was not restored, or not put back to
// its default, shows up in any comparison between the two.
const std::vector<float> autres { 40.0f, -20.0f, 60.0f, 1.0f, -1.5f, 30.0f, 1.0f };

// Pairs v[i] with IDS[i], so v must not be longer than IDS.
void toutRegler (TambrelProcessor& p, const std::vector<float>& v)
{
    for (size_t i = 0; i < v.size(); ++i)
        essai::regler (p, tambrel::IDS[i], v[i]);
}
} // namespace

TEST (Etat, FormatDuBloc)
{
    TambrelProcessor p;
    juce::MemoryBlock b;
    p.getStateInformation (b);
    const auto* o = static_cast<const char*> (b.getData());
    // Nine bytes are the fixed cost: 4 of magic, 4 of length and the final zero. Stopping here on
    // a shorter block keeps the subtractions below from wrapping around and the reads inside the
    // data.
    ASSERT_GT (b.getSize(), 9u);
    EXPECT_EQ (std::string (o, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (o + 4), b.getSize() - 9);
    EXPECT_EQ (o[b.getSize() - 1], 0);

    // The text starts after the 8 header bytes and is all on one line: a space, not a line break,
    // follows the XML declaration.
    const juce::String texte (juce::CharPointer_UTF8 (o + 8), b.getSize() - 9);
    EXPECT_FALSE (texte.containsChar ('\n'));
    EXPECT_TRUE (texte.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <TAMBREL>"));
    const auto xml = juce::parseXML (texte);
    ASSERT_NE (xml, nullptr);
    juce::StringArray ordre;
    for (auto* e : xml->getChildIterator())
    {
        EXPECT_EQ (e->getTagName(), "PARAM");
        ordre.add (e->getStringAttribute ("id"));
    }
    // Saved in alphabetical order of id, not in the order of tambrel::IDS, where sustain comes
    // second and clip last.
    EXPECT_EQ (ordre.joinIntoString (","), "attaque,clip,focus,mix,sortie,sustain,vitesse");
}

TEST (Etat, AllerRetour)
{
    TambrelProcessor p;
    toutRegler (p, autres);
    juce::MemoryBlock b;
    p.getStateInformation (b);
    toutRegler (p, defauts);
    // Proves the values really left autres; without it a restore that did nothing would pass the
    // next check.
    ASSERT_EQ (essai::valeurs (p), defauts);
    p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    EXPECT_EQ (essai::valeurs (p), autres);

    // The host hears every restored parameter.
    struct Ecouteur : juce::AudioProcessorListener
    {
        // A set, so several notifications for the same parameter count once; what matters is that
        // each index turns up.
        std::set<int> changes;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override { changes.insert (i); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    } ecouteur;
    TambrelProcessor q;
    q.addListener (&ecouteur);
    q.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
    // q starts at the defaults and the block holds autres, which differs everywhere, so all seven
    // parameters have a change to announce.
    EXPECT_EQ (ecouteur.changes.size(), 7u);
    EXPECT_EQ (essai::valeurs (q), autres);
    q.removeListener (&ecouteur);
}

// Blocks the plug-in must refuse: nothing changes.
TEST (Etat, BlocsRefuses)
{
    // A valid text by itself: if a case wrapping it were accepted, mix would go from 30 to 10 and
    // the six absent parameters to their defaults.
    const std::string bon = R"(<TAMBREL><PARAM id="mix" value="10"/></TAMBREL>)";
    struct Cas
    {
        const char* quoi;
        juce::MemoryBlock b;
    };
    const Cas cas[] = {
        { "vide", {} },
        { "8 octets", bloc ("", "VC2!", 10, 1) },
        { "autre magie", bloc (bon, "VC3!") },
        { "longueur nulle", bloc (bon, "VC2!", 0) },
        { "XML illisible", bloc ("<TAMBREL><PARAM id=") },
        { "autre racine", bloc (R"(<AUTRE><PARAM id="mix" value="10"/></AUTRE>)") },
        { "pas du XML", bloc ("mix=10") },
        // not well-formed XML, though JUCE's parser takes it: the first value
        // would play and the second be saved
        { "attribut en double", bloc (R"(<TAMBREL><PARAM id="mix" value="7" value="-35"/></TAMBREL>)") },
        { "attribut en double plus bas", bloc (R"(<TAMBREL><PARAM id="mix" value="7"><X a="1" a="2"/></PARAM></TAMBREL>)") },
        // JUCE's reader would take this one; malformed UTF-8 can also make it read past the end
        { "UTF-8 malformé", bloc ("<TAMBREL><PARAM id=\"mix\" value=\"10\"/><X a=\"\xf8xyz\"/></TAMBREL>") },
        // JUCE's reader never returns from this one
        { "déclaration au milieu", bloc (R"(<tambre><?xml version="1.0"?>UTRE a="1?/></t<T0.0"/><AUTREl>)") },
    };
    for (const auto& c : cas)
    {
        // A new processor for each case, so that one wrongly accepted block cannot disturb the
        // cases after it.
        TambrelProcessor p;
        toutRegler (p, autres);
        p.setStateInformation (c.b.getData(), static_cast<int> (c.b.getSize()));
        EXPECT_EQ (essai::valeurs (p), autres) << c.quoi;
    }
}

TEST (Etat, BlocsAcceptes)
{
    struct Cas
    {
        const char* quoi;
        juce::MemoryBlock b;
        std::vector<float> attendu;
    };
    // All parameters but mix. It must come back as 100, its default, and not stay at the 30 set
    // before the restore.
    const std::string six = R"(<TAMBREL><PARAM id="attaque" value="40"/><PARAM id="sustain" value="-20"/>)"
                            R"(<PARAM id="vitesse" value="60"/><PARAM id="focus" value="1"/>)"
                            R"(<PARAM id="sortie" value="-1.5"/><PARAM id="clip" value="1"/></TAMBREL>)";
    // Values beyond a range are brought to its nearest end: attaque 500 becomes 100, sortie -99
    // becomes -18, focus 7 becomes 2. The four parameters left out take their defaults.
    const std::string hors = R"(<TAMBREL><PARAM id="attaque" value="500"/><PARAM id="sortie" value="-99"/>)"
                             R"(<PARAM id="focus" value="7"/><INCONNU x="1"/></TAMBREL>)";
    const auto entier = bloc (six);
    // The oversized length case announces 100000 bytes for a far shorter text: the bytes present
    // are read and the block is accepted, whereas a length of 0 is refused above.
    const Cas cas[] = {
        { "racine en minuscules",
          bloc (R"(<tambrel><PARAM id="mix" value="10"/></tambrel>)"),
          { 0.0f, 0.0f, 50.0f, 0.0f, 0.0f, 10.0f, 0.0f } },
        { "sans mix", entier, { 40.0f, -20.0f, 60.0f, 1.0f, -1.5f, 100.0f, 1.0f } },
        { "longueur trop grande", bloc (six, "VC2!", 100000), { 40.0f, -20.0f, 60.0f, 1.0f, -1.5f, 100.0f, 1.0f } },
        { "hors limites", bloc (hors), { 100.0f, 0.0f, 50.0f, 2.0f, -18.0f, 100.0f, 0.0f } },
    };
    for (const auto& c : cas)
    {
        TambrelProcessor p;
        toutRegler (p, autres);
        p.setStateInformation (c.b.getData(), static_cast<int> (c.b.getSize()));
        EXPECT_EQ (essai::valeurs (p), c.attendu) << c.quoi;

        // What we don't know stays in the tree; the root keeps our spelling.
        juce::MemoryBlock resauve;
        p.getStateInformation (resauve);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (resauve.getData(), static_cast<int> (resauve.getSize()));
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "TAMBREL");
        if (juce::String (c.quoi) == "hors limites")
        {
            EXPECT_NE (xml->getChildByName ("INCONNU"), nullptr);
        }
    }
}

// A value that is not a finite number counts as missing: the default, and a
// re-save writes a number; any decimal spelling of a number is read.
TEST (Etat, ValeursNonFinies)
{
    struct Cas
    {
        const char* valeur;
        float attaque;
    };
    // 1e999 is beyond what a double can hold and overflows to infinity, so it joins the non-finite
    // cases although it is spelled as a number.
    const Cas cas[] = { { "nan", 0.0f },      { "NaN", 0.0f },   { "inf", 0.0f }, { "-inf", 0.0f },
                        { "1e999", 0.0f },    { "abc", 0.0f },   { "", 0.0f },    { "4e1", 40.0f },
                        { "-1.2e1", -12.0f }, { " 30 ", 30.0f }, { "+7.", 7.0f } };
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.valeur);
        const auto b = bloc (std::string (R"(<TAMBREL><PARAM id="attaque" value=")") + c.valeur
                             + R"("/><PARAM id="mix" value="30"/></TAMBREL>)");
        TambrelProcessor p;
        toutRegler (p, autres);
        p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));
        // Only attaque and mix are in the block, at positions 0 and 5. The other five must drop
        // from autres to their defaults, which shows that a bad attaque does not get the whole
        // block refused.
        auto attendu = defauts;
        attendu[0] = c.attaque;
        attendu[5] = 30.0f;
        EXPECT_EQ (essai::valeurs (p), attendu);

        juce::MemoryBlock resauve;
        p.getStateInformation (resauve);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (resauve.getData(), static_cast<int> (resauve.getSize()));
        ASSERT_NE (xml, nullptr);
        auto* attaque = xml->getChildByAttribute ("id", "attaque");
        ASSERT_NE (attaque, nullptr);
        // An absent value attribute would read as -1000, which no case expects.
        EXPECT_EQ (attaque->getDoubleAttribute ("value", -1000.0), static_cast<double> (c.attaque));
    }
}

// A restore moves the parameters like a user would: the engine glides, nothing resets.
TEST (Etat, RestaurerPendantLaLectureGlisse)
{
    // The input is a constant 0.1 and is played once before the restore, so whatever moves in the
    // second render comes from the change of gain.
    essai::ProcesseurPret p { 48000.0, 256 };
    std::vector<std::vector<float>> x { std::vector<float> (4800, 0.1f), std::vector<float> (4800, 0.1f) };
    essai::rendre (p, x, 256);
    const auto colonnes = p.affichage.colonnesEcrites.load();

    TambrelProcessor source;
    // The saved block differs from the defaults only in sortie: +12 dB is a factor of about 3.98,
    // hence the 0.398 expected at the end.
    essai::regler (source, "sortie", 12.0f);
    juce::MemoryBlock b;
    source.getStateInformation (b);
    p.setStateInformation (b.getData(), static_cast<int> (b.getSize()));

    std::vector<std::vector<float>> suite { std::vector<float> (4800, 0.1f), std::vector<float> (4800, 0.1f) };
    essai::rendre (p, suite, 256);
    EXPECT_LT (suite[0][0], 0.101f); // no jump...
    EXPECT_NEAR (suite[0][4799], 0.398f, 0.001f); // ...but there within 0.1 s
    // ...along the engine's one-pole glide in dB (5 ms), one step before each
    // sample: neither a straight ramp nor a jump anywhere on the way.
    for (std::size_t k = 0; k < 4800; ++k)
    {
        // 240 samples are 5 ms at 48 kHz, and k + 1 counts the step taken before the sample. At k
        // = 0 the gain is already 0.05 dB, giving about 0.10058; at k = 4799 twenty time constants
        // have passed and the remainder is negligible. The factor on the next line is ln(10) / 20,
        // which turns dB into a natural exponent.
        const double db = 12.0 * (1.0 - std::exp (-static_cast<double> (k + 1) / 240.0));
        ASSERT_NEAR (suite[0][k], 0.1 * std::exp (db * 0.11512925464970229), 1e-6) << k;
        ASSERT_EQ (suite[1][k], suite[0][k]) << k;
    }
    // 4800 samples add 40 columns, one per 120 samples; a counter reset by the restore would miss
    // this total.
    EXPECT_EQ (p.affichage.colonnesEcrites.load(), colonnes + 40); // display kept running
}
