// Tambrel in Ardour 7, as a user meets it: what the host lists and shows,
// what it renders, what it keeps in a session, through both formats. The
// bundles are this build's; the references come from the processor linked
// into this test (through the command-line host's own render).

#include "Ardour.h"

#include "Outil.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace essai = tambrel::essai;
namespace ardour = tambrel::essai::ardour;
using ardour::Format;

namespace
{
// A setting in plain units, by parameter ID, and the same as `tambrel rendre`'s options.
struct Reglage
{
    const char* nom;
    std::vector<std::pair<const char*, float>> valeurs;
    std::vector<juce::String> options;
};

const Reglage reglageA { "A", { { "attaque", 60.0f }, { "sustain", -40.0f } }, { "--attaque", "60", "--sustain", "-40" } };
const Reglage reglageB { "B",
                         { { "attaque", -50.0f },
                           { "sustain", 70.0f },
                           { "vitesse", 80.0f },
                           { "focus", 1.0f },
                           { "sortie", -3.0f },
                           { "mix", 70.0f },
                           { "clip", 1.0f } },
                         { "--attaque", "-50", "--sustain", "70", "--vitesse", "80", "--focus", "low", "--sortie", "-3", "--mix",
                           "70", "--clip", "on" } };

const ardour::Ardour& hote()
{
    static const ardour::Ardour a;
    return a;
}

// A folder of its own for each session (Ardour makes it).
juce::File nouveau (const char* nom) { return hote().racine.getNonexistentChildFile (nom, "", false); }

std::string idGreffon (Format f)
{
    // The VST3 class id JUCE derives from the plug-in code, as Ardour indexes it.
    return f == Format::vst3 ? "\"ABCDEF019182FAEB56656C6D546D626C\"" : ardour::Ardour::chaine (TAMBREL_LV2_URI);
}

// The plug-in's own parameters, as the processor holds them: name and value
// in the terms the format's controls use in Ardour.
struct Parametre
{
    juce::String nom;
    juce::RangedAudioParameter* p;
    double valeur (Format f) const { return f == Format::vst3 ? p->getValue() : p->convertFrom0to1 (p->getValue()); }
    double enTermes (Format f, float brut) const
    {
        return f == Format::vst3 ? p->convertTo0to1 (brut) : p->convertFrom0to1 (p->convertTo0to1 (brut));
    }
};

struct Reference
{
    TambrelProcessor processeur;
    std::vector<Parametre> parametres;
    explicit Reference (const Reglage* r = nullptr)
    {
        for (auto* id : tambrel::IDS)
        {
            auto* p = processeur.parametres.getParameter (id);
            parametres.push_back ({ p->getName (100), p });
            if (r != nullptr)
                for (auto [cle, v] : r->valeurs)
                    if (juce::String (cle) == id)
                        p->setValueNotifyingHost (p->convertTo0to1 (v));
        }
    }
    std::map<std::string, double> valeurs (Format f) const
    {
        std::map<std::string, double> m;
        for (const auto& p : parametres)
            m[p.nom.toStdString()] = p.valeur (f);
        return m;
    }
};

// A setting as the Lua table `regler` takes.
std::string enLua (const Reglage& r, Format f)
{
    Reference ref;
    std::string t = "{";
    for (auto [id, v] : r.valeurs)
        for (const auto& p : ref.parametres)
            if (p.p->getParameterID() == id)
                t += " [" + ardour::Ardour::chaine (p.nom) + "] = " + ardour::Ardour::nombre (p.enTermes (f, v)) + ",";
    return t + " }";
}

// The values a host shows against the plug-in's: each of the seven, to the
// float precision a host stores them in. Ardour 7.3 shows an LV2 property
// only as it last wrote it itself (its property control keeps its own value,
// and its generic window follows the plug-in's reports only for file paths):
// for LV2 only the values the script set are compared.
void memesValeurs (Format f, const std::map<std::string, double>& montrees, const Reference& attendues, const std::string& quand,
                   const Reglage* reglees = nullptr)
{
    SCOPED_TRACE (quand);
    for (const auto& p : attendues.parametres)
    {
        if (f == Format::lv2
            && (reglees == nullptr || std::none_of (reglees->valeurs.begin(), reglees->valeurs.end(), [&p] (auto& v) {
                    return p.p->getParameterID() == v.first;
                })))
            continue;
        const auto nom = p.nom.toStdString();
        const auto it = montrees.find (nom);
        ASSERT_NE (it, montrees.end()) << nom << " n'est pas montré";
        const auto v = p.valeur (f);
        EXPECT_NEAR (it->second, v, 1e-6 * std::max (1.0, std::abs (v))) << nom;
    }
}

struct Son
{
    int canaux = 0;
    double taux = 0;
    std::vector<float> echantillons; // interleaved
    float at (int64_t i, int c) const { return echantillons[static_cast<size_t> (i * canaux + c)]; }
    int64_t longueur() const { return canaux == 0 ? 0 : static_cast<int64_t> (echantillons.size()) / canaux; }
};

Son lire (const juce::File& f)
{
    SF_INFO info {};
    auto* s = sf_open (f.getFullPathName().toRawUTF8(), SFM_READ, &info);
    if (s == nullptr)
        throw std::runtime_error ("illisible : " + f.getFullPathName().toStdString());
    Son son { info.channels, static_cast<double> (info.samplerate),
              std::vector<float> (static_cast<size_t> (info.frames * info.channels)) };
    sf_readf_float (s, son.echantillons.data(), info.frames);
    sf_close (s);
    return son;
}

// The file on every track of a saved session, the session exported by Ardour.
Son exporte (const juce::File& d, const juce::File& entree)
{
    ardour::poserFichier (d, "s", entree);
    const auto sortie = hote().racine.getNonexistentChildFile ("export", ".wav");
    const auto e = hote().exporter (d, "s", sortie);
    EXPECT_TRUE (e.reussi()) << e.resume();
    return e.reussi() ? lire (sortie) : Son {};
}

// A drum loop after 125 ms of silence (Ardour's export fades in its first
// samples), at the session's rate.
juce::File boucle (const juce::File& dossier, int canaux, double taux, double secondes = 2.0)
{
    // (A head of 125 ms puts whole seconds in the middle of a hit.)
    const auto g = essai::frappes (taux, secondes - 0.125), d = essai::frappes (taux, secondes - 0.125, 0.7, 3);
    const auto tete = static_cast<size_t> (0.125 * taux);
    const auto n = tete + g.size();
    std::vector<float> x (n * static_cast<size_t> (canaux), 0.0f);
    for (size_t i = tete; i < n; ++i)
        for (int c = 0; c < canaux; ++c)
            x[i * static_cast<size_t> (canaux) + static_cast<size_t> (c)] = (c == 0 ? g : d)[i - tete];
    const auto f = dossier.getChildFile ("boucle-" + juce::String (canaux) + ".wav");
    SF_INFO info {};
    info.channels = canaux;
    info.samplerate = static_cast<int> (taux);
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    auto* s = sf_open (f.getFullPathName().toRawUTF8(), SFM_WRITE, &info);
    sf_writef_float (s, x.data(), static_cast<sf_count_t> (n));
    sf_close (s);
    return f;
}

// `tambrel rendre` of the same file at the same setting.
Son rendu (const juce::File& entree, const Reglage& r)
{
    const auto sortie = entree.getParentDirectory().getNonexistentChildFile (entree.getFileNameWithoutExtension() + "-" + r.nom,
                                                                             ".wav");
    juce::StringArray mots { "rendre", entree.getFullPathName(), sortie.getFullPathName(), "--bits", "32f" };
    for (const auto& o : r.options)
        mots.add (o);
    std::string texte;
    EXPECT_EQ (essai::outil::lancer (mots, &texte), 0) << texte;
    return lire (sortie);
}

// Ardour's master is stereo: a mono track reaches both sides unchanged.
void memeSon (const Son& ardour, const Son& attendu)
{
    ASSERT_EQ (ardour.canaux, 2);
    ASSERT_EQ (ardour.longueur(), attendu.longueur());
    int64_t differents = 0, premier = -1;
    for (int64_t i = 0; i < ardour.longueur(); ++i)
        for (int c = 0; c < 2; ++c)
            if (ardour.at (i, c) != attendu.at (i, std::min (c, attendu.canaux - 1)) && differents++ == 0)
                premier = i;
    EXPECT_EQ (differents, 0) << "le premier à l'échantillon " << premier;
}

std::map<std::string, std::string> globales (Format f, const juce::File& dossier, double taux)
{
    return { { "FORMAT", ardour::Ardour::chaine (ardour::nom (f)) },
             { "ID", idGreffon (f) },
             { "DOSSIER", ardour::Ardour::chaine (dossier.getFullPathName()) },
             { "NOM", "\"s\"" },
             { "TAUX", ardour::Ardour::nombre (taux) } };
}

// A session with one track holding Tambrel, set to `r`, saved; what Ardour showed.
ardour::Sortie sessionReglee (Format f, const juce::File& dossier, int canaux, double taux, const Reglage& r)
{
    auto g = globales (f, dossier, taux);
    g["CANAUX"] = std::to_string (canaux);
    g["REGLAGES"] = enLua (r, f);
    return hote().lua (R"(
        local s = creer (DOSSIER, NOM, TAUX)
        local p = inserer (s, piste (s, CANAUX, "T"))
        regler (p, REGLAGES)
        laisser_tourner (0.3)
        montrer (p)
        sauver (s)
        finir ()
    )",
                       g);
}

class ArdourFormat : public testing::TestWithParam<Format>
{
protected:
    void SetUp() override { ASSERT_TRUE (ardour::Ardour::present()) << "Ardour 7 manque : bash scripts/dependances.sh"; }
    juce::File dossier (const char* nom) const { return nouveau (nom); }
};

std::string nomFormat (const testing::TestParamInfo<Format>& i) { return ardour::nom (i.param); }

// ------------------------------------------------------------------ listing

struct CasTaux
{
    Format format;
    double taux;
};
void PrintTo (const CasTaux& c, std::ostream* o) { *o << ardour::nom (c.format) << " " << c.taux; }

class ArdourListe : public testing::TestWithParam<CasTaux>
{
};

TEST_P (ArdourListe, NomParametresEtLatence)
{
    ASSERT_TRUE (ardour::Ardour::present());
    const auto [f, taux] = GetParam();
    const auto dossier = nouveau ("liste");
    auto g = globales (f, dossier, taux);
    const auto s = hote().lua (R"(
        local s = creer (DOSSIER, NOM, TAUX)
        local p = inserer (s, piste (s, 2, "T"))
        laisser_tourner (0.3)
        local pl = p:to_insert ():plugin (0)
        sortir ("nom", pl:name ())
        for _, c in ipairs (controles (p)) do sortir ("parametre", c.nom, c.bas, c.haut) end
        sortir ("latence", p:to_insert ():signal_latency ())
        finir ()
    )",
                               g);
    ASSERT_TRUE (s.reussi()) << s.resume();

    ASSERT_EQ (s.parMot ("nom").size(), 1u);
    EXPECT_EQ (s.parMot ("nom")[0][1], "Tambrel");

    Reference ref;
    std::vector<std::vector<std::string>> lus;
    for (auto& l : s.parMot ("parametre"))
        if (l[1] != "Bypass") // the VST3's host bypass, JUCE's own
            lus.push_back (l);
    ASSERT_EQ (lus.size(), ref.parametres.size()) << s.resume();
    for (const auto& p : ref.parametres)
    {
        const auto it = std::find_if (lus.begin(), lus.end(), [&p] (auto& l) { return l[1] == p.nom.toStdString(); });
        ASSERT_NE (it, lus.end()) << p.nom << " n'est pas listé\n" << s.texte;
        const auto& plage = p.p->getNormalisableRange();
        // A VST3's parameters are normalised for its host; an LV2's keep their units.
        EXPECT_DOUBLE_EQ (std::stod ((*it)[2]), f == Format::vst3 ? 0.0 : plage.start) << p.nom;
        EXPECT_DOUBLE_EQ (std::stod ((*it)[3]), f == Format::vst3 ? 1.0 : plage.end) << p.nom;
    }
    if (f == Format::vst3) // the host's order is the plug-in's
    {
        for (size_t i = 0; i < ref.parametres.size(); ++i)
            EXPECT_EQ (lus[i][1], ref.parametres[i].nom.toStdString());
    }

    ref.processeur.prepareToPlay (taux, 512);
    ASSERT_EQ (s.parMot ("latence").size(), 1u);
    EXPECT_EQ (std::stoi (s.parMot ("latence")[0][1]), ref.processeur.getLatencySamples());
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourListe,
                          testing::Values (CasTaux { Format::vst3, 44100 }, CasTaux { Format::vst3, 48000 },
                                           CasTaux { Format::vst3, 96000 }, CasTaux { Format::lv2, 44100 },
                                           CasTaux { Format::lv2, 48000 }, CasTaux { Format::lv2, 96000 }),
                          [] (const testing::TestParamInfo<CasTaux>& i) {
                              return std::string (ardour::nom (i.param.format)) + "_"
                                     + std::to_string (static_cast<int> (i.param.taux));
                          });

// ------------------------------------------------------------------ renders

struct CasRendu
{
    Format format;
    int canaux;
    const Reglage* reglage;
};
void PrintTo (const CasRendu& c, std::ostream* o) { *o << ardour::nom (c.format) << " " << c.canaux << " " << c.reglage->nom; }

class ArdourRendu : public testing::TestWithParam<CasRendu>
{
};

TEST_P (ArdourRendu, IdentiqueAuRenduDeTambrel)
{
    ASSERT_TRUE (ardour::Ardour::present());
    const auto [f, canaux, r] = GetParam();
    const auto dossier = nouveau ("rendu");
    const auto entree = boucle (hote().racine, canaux, 48000.0);
    const auto s = sessionReglee (f, dossier, canaux, 48000.0, *r);
    ASSERT_TRUE (s.reussi()) << s.resume();
    memesValeurs (f, s.valeurs(), Reference (r), "après réglage", r);

    memeSon (exporte (dossier, entree), rendu (entree, *r));
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourRendu,
                          testing::Values (CasRendu { Format::vst3, 1, &reglageA }, CasRendu { Format::vst3, 2, &reglageA },
                                           CasRendu { Format::vst3, 1, &reglageB }, CasRendu { Format::vst3, 2, &reglageB },
                                           CasRendu { Format::lv2, 1, &reglageA }, CasRendu { Format::lv2, 2, &reglageA },
                                           CasRendu { Format::lv2, 1, &reglageB }, CasRendu { Format::lv2, 2, &reglageB }),
                          [] (const testing::TestParamInfo<CasRendu>& i) {
                              return std::string (ardour::nom (i.param.format)) + (i.param.canaux == 1 ? "_mono_" : "_stereo_")
                                     + i.param.reglage->nom;
                          });

// ------------------------------------------------------------------ what Ardour shows and keeps

TEST_P (ArdourFormat, ValeursMontreesApresInsertion)
{
    const auto f = GetParam();
    if (f == Format::lv2)
        GTEST_SKIP() << "Ardour 7.3 ne montre d'une propriété LV2 que ce qu'il y a écrit lui-même "
                        "(PluginPropertyControl garde sa propre valeur ; sa fenêtre générique ne suit "
                        "que les chemins de fichier) : les valeurs que Tambrel annonce y restent invisibles. "
                        "Ce qu'il annonce, un hôte lilv le lit (HoteLilv.LHoteVoitLesValeursDuGreffon).";
    const auto s = hote().lua (R"(
        local s = creer (DOSSIER, NOM, TAUX)
        local p = inserer (s, piste (s, 2, "T"))
        laisser_tourner (0.5)
        montrer (p)
        finir ()
    )",
                               globales (f, dossier ("insertion"), 48000));
    ASSERT_TRUE (s.reussi()) << s.resume();
    memesValeurs (f, s.valeurs(), Reference(), "après insertion");
}

// Saved and reopened, the session holds the seven values: Ardour shows them
// (VST3; an LV2 property's control forgets its value in the session, see
// above) and the plug-in renders with them.
TEST_P (ArdourFormat, ReouvertureGardeLesValeurs)
{
    const auto f = GetParam();
    const auto d = dossier ("reouverture");
    const auto reglee = sessionReglee (f, d, 2, 48000, reglageB);
    ASSERT_TRUE (reglee.reussi()) << reglee.resume();

    const auto s = hote().lua (R"(
        local s = ouvrir (DOSSIER, NOM)
        local p = greffon_de (s:get_tracks ():table ()[1])
        assert (p, "Tambrel n'est plus sur la piste")
        laisser_tourner (0.3)
        montrer (p)
        finir ()
    )",
                               globales (f, d, 48000));
    ASSERT_TRUE (s.reussi()) << s.resume();
    if (f == Format::vst3)
        memesValeurs (f, s.valeurs(), Reference (&reglageB), "après réouverture");

    const auto entree = boucle (hote().racine, 2, 48000.0);
    memeSon (exporte (d, entree), rendu (entree, reglageB));
}

// Saves an Ardour preset at B, sets A, loads the preset back and saves the session.
constexpr const char* scriptPreset = R"(
    local s = creer (DOSSIER, NOM, TAUX)
    local p = inserer (s, piste (s, 2, "T"))
    local pl = p:to_insert ():plugin (0)
    regler (p, B)
    laisser_tourner (0.3)
    pl:save_preset ("Essai")
    regler (p, A)
    laisser_tourner (0.3)
    sortir ("chargement")
    assert (pl:load_preset (pl:preset_by_label ("Essai")), "préréglage non chargé")
    laisser_tourner (0.3)
    montrer (p)
    sauver (s)
    finir ()
)";

// An Ardour preset of Tambrel, saved then loaded over other values: the
// plug-in takes it back, and the session saved after it renders with it.
TEST_P (ArdourFormat, PresetRecharge)
{
    const auto f = GetParam();
    const auto d = dossier ("preset");
    auto g = globales (f, d, 48000);
    g["B"] = enLua (reglageB, f);
    g["A"] = enLua (reglageA, f);
    const auto s = hote().lua (scriptPreset, g, 20, false);
    if (f == Format::vst3 && ! s.fini && ! s.parMot ("chargement").empty())
    {
        // The same with the minimal JUCE plug-in: if Ardour hangs there too,
        // the fault is not Tambrel's.
        auto gain = globales (f, dossier ("preset-gain"), 48000);
        gain["ID"] = "\"ABCDEF019182FAEB457373614761696E\"";
        gain["B"] = "{ Gain = 0.8 }";
        gain["A"] = "{ Gain = 0.2 }";
        const auto t = hote().lua (scriptPreset, gain, 20, false);
        ASSERT_FALSE (t.reussi()) << "le greffon minimal charge son préréglage, Tambrel non :\n" << s.resume();
        ASSERT_FALSE (t.parMot ("chargement").empty()) << t.resume();
        GTEST_SKIP() << "Ardour 7.3 se bloque en chargeant un préréglage VST3 d'un greffon fait avec JUCE 7, le greffon "
                        "minimal comme Tambrel : VST3Plugin::load_preset prend son verrou de traitement, puis "
                        "setComponentState de JUCE appelle restartComponent (kParamValuesChanged), qui le reprend.";
    }
    ASSERT_TRUE (s.reussi()) << s.resume();
    if (f == Format::vst3)
        memesValeurs (f, s.valeurs(), Reference (&reglageB), "après le préréglage");

    const auto entree = boucle (hote().racine, 2, 48000.0);
    memeSon (exporte (d, entree), rendu (entree, reglageB));
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourFormat, testing::Values (Format::vst3, Format::lv2), nomFormat);

// ------------------------------------------------------------------ bypass

struct CasContournement
{
    Format format;
    bool parLHote; // Ardour's deactivation, or the plug-in's own bypass
};
void PrintTo (const CasContournement& c, std::ostream* o) { *o << ardour::nom (c.format) << (c.parLHote ? " hôte" : " greffon"); }

class ArdourContournement : public testing::TestWithParam<CasContournement>
{
};

// Bypassed either way, the track plays its file back unchanged and on time.
TEST_P (ArdourContournement, RendLEntreeALHeure)
{
    ASSERT_TRUE (ardour::Ardour::present());
    const auto [f, parLHote] = GetParam();
    const auto d = nouveau ("contournement");
    auto g = globales (f, d, 48000);
    g["REGLAGES"] = enLua (reglageB, f);
    g["PAR_L_HOTE"] = parLHote ? "true" : "false";
    const auto s = hote().lua (R"(
        local s = creer (DOSSIER, NOM, TAUX)
        local p = inserer (s, piste (s, 2, "T"))
        regler (p, REGLAGES)
        laisser_tourner (0.2)
        if PAR_L_HOTE then p:deactivate () else p:to_insert ():enable (false) end
        laisser_tourner (0.2)
        sortir ("actif", p:active () and 1 or 0, p:to_insert ():enabled () and 1 or 0)
        sauver (s)
        finir ()
    )",
                               g);
    ASSERT_TRUE (s.reussi()) << s.resume();
    const auto entree = boucle (hote().racine, 2, 48000.0);
    memeSon (exporte (d, entree), lire (entree));
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourContournement,
                          testing::Values (CasContournement { Format::vst3, true }, CasContournement { Format::vst3, false },
                                           CasContournement { Format::lv2, true }, CasContournement { Format::lv2, false }),
                          [] (const testing::TestParamInfo<CasContournement>& i) {
                              return std::string (ardour::nom (i.param.format)) + (i.param.parLHote ? "_hote" : "_greffon");
                          });

// ------------------------------------------------------------------ automation

// A session whose one control follows a lane of (sample, value) points in
// the control's terms, rendered by Ardour.
Son automatise (Format f, const juce::File& entree, const char* nom, const std::vector<std::pair<int64_t, double>>& points,
                const Reglage* reglage = &reglageA)
{
    const auto d = nouveau ("automation");
    auto g = globales (f, d, 48000);
    g["REGLAGES"] = reglage != nullptr ? enLua (*reglage, f) : "{}";
    g["CONTROLE"] = ardour::Ardour::chaine (nom);
    std::string liste = "{";
    for (auto [n, v] : points)
        liste += " { " + std::to_string (n) + ", " + ardour::Ardour::nombre (v) + " },";
    g["POINTS"] = liste + " }";
    const auto s = hote().lua (R"(
        local s = creer (DOSSIER, NOM, TAUX)
        local p = inserer (s, piste (s, 2, "T"))
        regler (p, REGLAGES)
        local function voie (c, points)
          local l = c:alist ()
          for _, pt in ipairs (points) do l:add (Temporal.timepos_t (pt[1]), pt[2], false, false) end
          c:set_automation_state (ARDOUR.AutoState.Play)
          return l
        end
        local l = voie (controle (p, CONTROLE).controle (), POINTS)
        -- Ardour 7.3 keeps no value of an LV2 property in its session, and
        -- when it reopens one where a property's lane plays, the others are
        -- set to 0: they get lanes of their own.
        if FORMAT == "LV2" then
          for nom, v in pairs (REGLAGES) do voie (controle (p, nom).controle (), { { 0, v } }) end
        end
        sortir ("points", l:size ())
        sauver (s)
        finir ()
    )",
                               g);
    EXPECT_TRUE (s.reussi()) << s.resume();
    return exporte (d, entree);
}

float sautMax (const Son& s, int64_t debut, int64_t fin)
{
    float m = 0;
    for (int64_t i = std::max<int64_t> (debut, 1); i < std::min (fin, s.longueur()); ++i)
        for (int c = 0; c < s.canaux; ++c)
            m = std::max (m, std::abs (s.at (i, c) - s.at (i - 1, c)));
    return m;
}

// First and last samples where `a` and `b` differ (-1 when they never do).
std::pair<int64_t, int64_t> ecarts (const Son& a, const Son& b)
{
    int64_t premier = -1, dernier = -1;
    for (int64_t i = 0; i < std::min (a.longueur(), b.longueur()); ++i)
        for (int c = 0; c < a.canaux; ++c)
            if (a.at (i, c) != b.at (i, std::min (c, b.canaux - 1)))
            {
                if (premier < 0)
                    premier = i;
                dernier = i;
            }
    return { premier, dernier };
}

class ArdourAutomatisation : public ArdourFormat
{
};

// A step of Mix from 100 to 0 % at 7 s: wet before it, dry after its glide,
// no click between, and on time within the format's bound. (Ardour keeps a
// plug-in's lanes in musical time, 1920 ticks a beat: at 120 bpm a point
// falls on every 12.5 samples, so the step takes the 25 samples before 7 s.)
TEST_P (ArdourAutomatisation, MixEnEscalier)
{
    const auto f = GetParam();
    const auto entree = boucle (hote().racine, 2, 48000.0, 8.0);
    Reference ref;
    const auto* mix = ref.processeur.parametres.getParameter ("mix");
    const auto haut = f == Format::vst3 ? 1.0 : 100.0, bas = 0.0;
    constexpr int64_t pas = 7 * 48000;
    const auto son = automatise (f, entree, mix->getName (100).toRawUTF8(), { { 0, haut }, { pas - 25, haut }, { pas, bas } });
    ASSERT_GT (son.longueur(), 0);
    const auto mouille = rendu (entree, reglageA), sec = lire (entree);

    const auto [debut, finAvant] = ecarts (son, mouille);
    const auto [debutApres, fin] = ecarts (son, sec);
    ASSERT_GE (debut, 0) << "Mix n'a pas bougé";
    ASSERT_GE (fin, 0);
    const double avance = static_cast<double> (pas - debut) / 48.0;
    std::cout << ardour::nom (f) << " : le Mix quitte 100 % à " << debut << " (" << avance << " ms avant le point), "
              << "atteint 0 % à " << fin + 1 << "\n";
    RecordProperty ("avance_ms", std::to_string (avance));
    // Wet up to the step, dry once its glide is over.
    EXPECT_GT (debut, pas - 48000 / 10);
    EXPECT_LT (fin, pas + 48000 / 10);
    if (f == Format::lv2) // Ardour splits its cycle at the point
        EXPECT_GE (debut, pas);
    else // JUCE's VST3 side takes a block's last value at its start: up to a block early
        EXPECT_GE (debut, pas - 1024);
    // Sample to sample, the output moves no more than the wet or the dry signal ever does.
    EXPECT_LE (sautMax (son, debut, fin + 2),
               std::max (sautMax (mouille, 0, mouille.longueur()), sautMax (sec, 0, sec.longueur())));
}

// Attack ramped from 0 to 100 % between 2 and 4 s (Sustain at 0): the
// input untouched before, each hit's punch growing along the ramp up to a
// steady 100 %'s, and no click.
TEST_P (ArdourAutomatisation, AttaqueEnRampe)
{
    const auto f = GetParam();
    const auto entree = boucle (hote().racine, 2, 48000.0, 6.0);
    Reference ref;
    const auto* attaque = ref.processeur.parametres.getParameter ("attaque");
    const auto zero = f == Format::vst3 ? 0.5 : 0.0, cent = f == Format::vst3 ? 1.0 : 100.0;
    const auto son = automatise (f, entree, attaque->getName (100).toRawUTF8(),
                                 { { 0, zero }, { 2 * 48000, zero }, { 4 * 48000, cent } }, nullptr);
    ASSERT_GT (son.longueur(), 0);
    const auto sec = lire (entree);
    const auto plein = rendu (entree, Reglage { "plein", { { "attaque", 100.0f } }, { "--attaque", "100" } });

    const auto [debut, fin] = ecarts (son, sec);
    ASSERT_GE (debut, 2 * 48000 - 1024) << "l'attaque a bougé avant la rampe";
    // The punch of each hit: the peak of its first 10 ms against the input's.
    auto punch = [] (const Son& s, const Son& x, int64_t a) {
        float ps = 0, px = 0;
        for (int64_t i = a; i < a + 480; ++i)
        {
            ps = std::max (ps, std::abs (s.at (i, 0)));
            px = std::max (px, std::abs (x.at (i, 0)));
        }
        return ps / px;
    };
    // How far along 0 … 100 % each hit's punch is, against a steady 100 %'s.
    double avant = 0.0;
    for (int k = 0; k < 23; ++k)
    {
        const int64_t coup = 6000 + k * 12000; // the hits: every 250 ms after the 125 ms head
        const double cible = punch (plein, sec, coup);
        ASSERT_GT (cible, 1.1); // a steady 100 % has punch to reach
        const double q = (punch (son, sec, coup) - 1.0) / (cible - 1.0);
        SCOPED_TRACE ("coup à " + std::to_string (coup / 48.0) + " ms");
        if (coup + 480 < 2 * 48000)
            EXPECT_EQ (q, 0.0);
        else if (coup > 4 * 48000 + 4800)
            EXPECT_NEAR (q, 1.0, 1e-3);
        else
            EXPECT_GE (q, avant - 1e-3);
        EXPECT_LE (q, 1.0 + 1e-3);
        avant = q;
    }
    EXPECT_LE (sautMax (son, 0, son.longueur()),
               std::max (sautMax (plein, 0, plein.longueur()), sautMax (sec, 0, sec.longueur())));
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourAutomatisation, testing::Values (Format::vst3, Format::lv2), nomFormat);

// ------------------------------------------------------------------ many instances

class ArdourInstances : public ArdourFormat
{
};

// Fifty tracks, each with Tambrel: made, saved, reopened, exported and
// closed without a fault, the mix the sum of fifty renders. The times go to
// the test's output (what the plug-in's share of them is: see the README).
TEST_P (ArdourInstances, Cinquante)
{
    const auto f = GetParam();
    constexpr int pistes = 50;
    const auto d = dossier ("instances");
    auto g = globales (f, d, 48000);
    g["PISTES"] = std::to_string (pistes);
    g["REGLAGES"] = enLua (reglageA, f);
    auto chrono = [] (auto&& faire) {
        const auto debut = juce::Time::getMillisecondCounterHiRes();
        auto s = faire();
        return std::pair { std::move (s), (juce::Time::getMillisecondCounterHiRes() - debut) / 1000.0 };
    };
    const auto [creee, tCreation] = chrono ([&] {
        return hote().lua (R"(
            local s = creer (DOSSIER, NOM, TAUX)
            for i = 1, PISTES do regler (inserer (s, piste (s, 2, "T" .. i)), REGLAGES) end
            laisser_tourner (0.5)
            sauver (s)
            finir ()
        )",
                           g, 120);
    });
    ASSERT_TRUE (creee.reussi()) << creee.resume();
    const auto [rouverte, tReouverture] = chrono ([&] {
        return hote().lua (R"(
            local s = ouvrir (DOSSIER, NOM)
            local n = 0
            for t in s:get_tracks ():iter () do if greffon_de (t) then n = n + 1 end end
            sortir ("instances", n)
            finir ()
        )",
                           g, 120);
    });
    ASSERT_TRUE (rouverte.reussi()) << rouverte.resume();
    ASSERT_EQ (rouverte.parMot ("instances").size(), 1u);
    EXPECT_EQ (rouverte.parMot ("instances")[0][1], std::to_string (pistes));

    const auto entree = boucle (hote().racine, 2, 48000.0);
    ardour::poserFichier (d, "s", entree);
    const auto sortie = hote().racine.getNonexistentChildFile ("export", ".wav");
    const auto [e, tExport] = chrono ([&] { return hote().exporter (d, "s", sortie, 120); });
    ASSERT_TRUE (e.reussi()) << e.resume();

    std::cout << ardour::nom (f) << ", " << pistes << " instances : créées et sauvées en " << tCreation
              << " s, rouvertes et fermées en " << tReouverture << " s, exportées en " << tExport << " s\n";
    RecordProperty ("creation_s", std::to_string (tCreation));
    RecordProperty ("reouverture_s", std::to_string (tReouverture));
    RecordProperty ("export_s", std::to_string (tExport));

    // The master adds the tracks one after the other.
    auto somme = rendu (entree, reglageA);
    const auto un = somme.echantillons;
    for (int k = 1; k < pistes; ++k)
        for (size_t i = 0; i < un.size(); ++i)
            somme.echantillons[i] += un[i];
    memeSon (lire (sortie), somme);
}

INSTANTIATE_TEST_SUITE_P (Formats, ArdourInstances, testing::Values (Format::vst3, Format::lv2), nomFormat);

} // namespace
