// The companion link over loopback: a stand-in companion on the third port of
// a private range, the processor's member on the other side.

#include "Attendre.h"
#include "Compagnon.h"
#include "Fils.h"
#include "Gestes.h"
#include "Memoire.h"
#include "PortsEssai.h"
#include "Rendu.h"
#include "Signaux.h"

#include <gtest/gtest.h>

namespace essai = tambrel::essai;
using velmoro::reseau::Compagnon;
using velmoro::reseau::objet;

namespace
{
struct Lien : testing::Test
{
    std::unique_ptr<Compagnon> serveur = std::make_unique<Compagnon> (essai::basePortsEssai + 2);
    std::unique_ptr<TambrelProcessor> p;

    Compagnon& compagnon() { return *serveur; }

    // The companion quits (no one listens any more), or comes back.
    void fermerCompagnon() { serveur.reset(); }
    void rouvrirCompagnon() { serveur = std::make_unique<Compagnon> (essai::basePortsEssai + 2); }

    void SetUp() override
    {
        ASSERT_TRUE (compagnon().ecoute());
        p = std::make_unique<TambrelProcessor>();
        ASSERT_TRUE (attendreType ("bonjour"));
        // The member counts itself connected just after its "bonjour" is out.
        ASSERT_TRUE (essai::attendre ([&] { return p->membre.connecte.load(); }));
    }

    void TearDown() override
    {
        if (p != nullptr)
            p->releaseResources();
        p.reset();
    }

    bool attendreType (const char* type, size_t combien = 1, int delaiMs = 5000)
    {
        return essai::attendre ([&] { return compagnon().messagesDeType (type).size() >= combien; }, delaiMs);
    }

    juce::var dernier (const char* type) { return compagnon().messagesDeType (type).back().contenu; }

    int clientActuel() { return compagnon().messages().back().client; }

    void regler (std::initializer_list<std::pair<const char*, juce::var>> champs)
    {
        auto m = objet ({ { "type", "regler" } });
        for (const auto& [cle, valeur] : champs)
            m.getDynamicObject()->setProperty (cle, valeur);
        compagnon().envoyer (clientActuel(), m);
    }

    float brut (const char* id) { return p->parametres.getRawParameterValue (id)->load(); }

    // Sends a track name and waits for it: what the member sent before it has
    // arrived too, since one connection keeps the order.
    bool repere (const juce::String& nom)
    {
        juce::AudioProcessor::TrackProperties t;
        t.name = nom;
        p->updateTrackProperties (t);
        return essai::attendre ([&] {
            const auto pistes = compagnon().messagesDeType ("piste");
            return ! pistes.empty() && pistes.back().contenu["piste"].toString() == nom;
        });
    }
};

// Keys of one JSON object text, in order of appearance.
bool dansLOrdre (const juce::String& texte, juce::StringArray cles)
{
    int depuis = 0;
    for (const auto& c : cles)
    {
        const int i = texte.indexOf (depuis, "\"" + c + "\"");
        if (i < 0)
            return false;
        depuis = i;
    }
    return true;
}
} // namespace

TEST (Port, VariableDEnvironnement)
{
    struct Cas
    {
        const char* texte;
        int port;
    };
    const Cas cas[] = { { nullptr, 47860 }, { "", 47860 },        { "abc", 47860 },   { "1024", 47860 },  { "50000", 50000 },
                        { "1025", 1025 },   { "  50000", 50000 }, { "+2000x", 2000 }, { "-3000", 47860 }, { "65535", 47860 } };
    for (const auto& c : cas)
        EXPECT_EQ (velmoro::reseau::lirePort (c.texte), c.port) << (c.texte ? c.texte : "(absente)");
}

TEST_F (Lien, BonjourEnPremierAvecLaDescriptionComplete)
{
    const auto premier = compagnon().messages().front();
    EXPECT_EQ (premier.contenu["type"].toString(), "bonjour");
    EXPECT_TRUE (dansLOrdre (premier.texte, { "type", "id", "plugin", "role", "version", "piste", "logiciel", "parametres" }));
    const auto id = premier.contenu["id"].toString();
    EXPECT_EQ (id.length(), 32);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (premier.contenu["plugin"].toString(), "Tambrel");
    EXPECT_EQ (premier.contenu["role"].toString(), "plugin");
    EXPECT_EQ (premier.contenu["version"].toString(), "1.0.0");
    EXPECT_TRUE (premier.contenu["logiciel"].toString().isNotEmpty());

    const auto* params = premier.contenu["parametres"].getArray();
    ASSERT_NE (params, nullptr);
    ASSERT_EQ (params->size(), 7);
    const char* ids[] = { "attaque", "sustain", "vitesse", "focus", "sortie", "mix", "clip" };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ ((*params)[i]["id"].toString(), ids[i]);
    EXPECT_TRUE (dansLOrdre (premier.texte.fromFirstOccurrenceOf ("\"parametres\"", false, false),
                             { "id", "nom", "valeur", "brut", "texte", "pas" }));
    EXPECT_EQ ((*params)[4]["texte"].toString(), "0.0 dB");
    EXPECT_EQ ((*params)[2]["brut"].toString(), "50.0");
    EXPECT_TRUE (p->membre.connecte);
}

// Requests move the parameters like a user: one gesture each, host told, and
// the next description carries the result.
TEST_F (Lien, ReglerCommeUnUtilisateur)
{
    essai::Gestes gestes (*p);

    struct Cas
    {
        std::initializer_list<std::pair<const char*, juce::var>> champs;
        const char* id;
        float attendu;
    };
    const Cas cas[] = { { { { "parametre", "mix" }, { "valeur", 1.7 } }, "mix", 100.0f },
                        { { { "parametre", "vitesse" }, { "brut", -5 } }, "vitesse", 0.0f },
                        { { { "parametre", "focus" }, { "brut", 2 } }, "focus", 2.0f },
                        { { { "parametre", "sortie" }, { "valeur", 0.0 }, { "brut", 3.5 } }, "sortie", 3.5f },
                        { { { "parametre", "attaque" }, { "brut", 40 } }, "attaque", 40.0f } };
    int n = 0;
    for (const auto& c : cas)
    {
        regler (c.champs);
        ++n;
        EXPECT_TRUE (essai::attendre ([&] { return gestes.fins == n; })) << c.id;
        EXPECT_EQ (brut (c.id), c.attendu) << c.id;
    }
    EXPECT_EQ (gestes.debuts, 5);

    // Unknown parameter, "bienvenue", unknown type: nothing happens. Requests
    // are served in order, so once the Clip request that follows is served,
    // the three before it have been.
    regler ({ { "parametre", "volume" }, { "brut", 3 } });
    compagnon().envoyer (clientActuel(), objet ({ { "type", "bienvenue" }, { "mix", 0 } }));
    compagnon().envoyer (clientActuel(), objet ({ { "type", "autre" } }));
    regler ({ { "parametre", "clip" }, { "brut", 1 } });
    ASSERT_TRUE (essai::attendre ([&] { return brut ("clip") == 1.0f; }));
    EXPECT_EQ (gestes.debuts, 6);
    EXPECT_EQ (gestes.fins, 6);
    EXPECT_EQ (brut ("mix"), 100.0f);

    // The next description has the new values and texts.
    ASSERT_TRUE (essai::attendre ([&] {
        const auto d = compagnon().messagesDeType ("parametres");
        return ! d.empty() && d.back().texte.contains ("\"+40 %\"") && d.back().texte.contains ("\"High\"");
    }));
    const auto d = dernier ("parametres")["parametres"];
    EXPECT_EQ (d[5]["texte"].toString(), "100 %");
    EXPECT_EQ (static_cast<double> (d[4]["brut"]), 3.5);
}

TEST_F (Lien, NomDePiste)
{
    juce::AudioProcessor::TrackProperties t;
    t.name = "Kick In";
    p->updateTrackProperties (t);
    p->updateTrackProperties (t);
    t.name = "Kick Out";
    p->updateTrackProperties (t);
    ASSERT_TRUE (repere ("Room"));
    const auto pistes = compagnon().messagesDeType ("piste");
    ASSERT_EQ (pistes.size(), 3u); // the repeated name went out once
    EXPECT_EQ (pistes[0].contenu["piste"].toString(), "Kick In");
    EXPECT_EQ (pistes[1].contenu["piste"].toString(), "Kick Out");

    // Without the companion the name is kept, and the next "bonjour" brings it.
    fermerCompagnon();
    ASSERT_TRUE (essai::attendre ([&] { return ! p->membre.connecte; }));
    t.name = "Snare";
    p->updateTrackProperties (t);
    rouvrirCompagnon();
    ASSERT_TRUE (attendreType ("bonjour", 1, 5000));
    EXPECT_EQ (dernier ("bonjour")["piste"].toString(), "Snare");
    // A late "piste" for it would come before the one a new name sends now.
    t.name = "Tom";
    p->updateTrackProperties (t);
    ASSERT_TRUE (attendreType ("piste"));
    const auto apres = compagnon().messagesDeType ("piste");
    ASSERT_EQ (apres.size(), 1u);
    EXPECT_EQ (apres[0].contenu["piste"].toString(), "Tom");
}

TEST_F (Lien, Mesures)
{
    p->filMesures->arreter(); // passes by hand, for exact contents
    p->prepareToPlay (48000.0, 4800);
    juce::MidiBuffer midi;
    auto bloc = [&] (auto f) {
        juce::AudioBuffer<float> b (2, 4800);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 4800; ++i)
                b.setSample (c, i, f (i));
        p->processBlock (b, midi);
    };
    // One pass of the measurement thread, by hand: the reports it sent, all
    // there once the track name sent after them is.
    int passes = 0;
    auto passe = [&] {
        compagnon().oublierMessages();
        p->filMesures->rapporter();
        EXPECT_TRUE (repere ("passe " + juce::String (++passes)));
        return compagnon().messagesDeType ("mesures");
    };
    // A pass that must report: its one report.
    auto rapport = [&] {
        const auto m = passe();
        EXPECT_EQ (m.size(), 1u) << "pass " << passes;
        return m.empty() ? juce::var() : m.back().contenu;
    };

    // Full-scale sine (100 Hz: whole periods per block), neutral settings.
    const auto sinus = [] (int i) { return static_cast<float> (std::sin (2.0 * 3.141592653589793 * 100.0 * i / 48000.0)); };
    bloc (sinus);
    rapport(); // the first block's output starts with the latency's silence
    bloc (sinus);
    auto m = rapport();
    EXPECT_NEAR (static_cast<double> (m["sortie"]), 0.0, 0.01);
    EXPECT_NEAR (static_cast<double> (m["crest"]), 3.01, 0.02);
    EXPECT_TRUE (dansLOrdre (juce::JSON::toString (m, true), { "type", "entree", "sortie", "crest" }));

    bloc ([] (int i) { return (i / 240) % 2 == 0 ? 1.0f : -1.0f; });
    bloc ([] (int i) { return (i / 240) % 2 == 0 ? 1.0f : -1.0f; });
    rapport();
    bloc ([] (int i) { return (i / 240) % 2 == 0 ? 1.0f : -1.0f; });
    EXPECT_NEAR (static_cast<double> (rapport()["crest"]), 0.0, 0.05);

    // Zeros, right after sound: reported as such.
    bloc ([] (int) { return 0.0f; });
    rapport();
    bloc ([] (int) { return 0.0f; });
    m = rapport();
    EXPECT_EQ (static_cast<double> (m["entree"]), -150.0);
    EXPECT_EQ (static_cast<double> (m["sortie"]), -150.0);
    EXPECT_EQ (static_cast<double> (m["crest"]), 0.0);

    // Nothing sounded for a second: no report. Bypassed blocks count nothing.
    p->mesures.mesureDernierSon = juce::Time::getMillisecondCounterHiRes() - 1000.0;
    bloc ([] (int) { return 0.0f; });
    EXPECT_TRUE (passe().empty());
    juce::AudioBuffer<float> b (2, 4800);
    b.clear();
    b.setSample (0, 10, 0.5f);
    p->processBlockBypassed (b, midi);
    p->mesures.mesureDernierSon = juce::Time::getMillisecondCounterHiRes();
    EXPECT_TRUE (passe().empty());

    // No companion: nothing to send to, accumulators still emptied.
    fermerCompagnon();
    ASSERT_TRUE (essai::attendre ([&] { return ! p->membre.connecte; }));
    bloc (sinus);
    ASSERT_GT (p->mesures.mesureNombre.load(), 0u);
    ASSERT_GT (p->mesures.mesurePicSortie.load(), 0.0f);
    p->filMesures->rapporter();
    EXPECT_EQ (p->mesures.mesureNombre.load(), 0u);
    EXPECT_EQ (p->mesures.mesurePicSortie.load(), 0.0f);
}

// Peers that break the framing or send nonsense: no crash, no memory growth,
// and the member finds the companion again.
TEST_F (Lien, PairHostile)
{
    const double avant = essai::memoireResidente();
    struct Cas
    {
        const char* quoi;
        std::vector<juce::uint8> octets;
        bool coupe;
        bool puisFermer = false;
    };
    auto entete = [] (juce::uint32 numero, juce::uint32 taille) {
        std::vector<juce::uint8> o (8);
        const juce::uint32 mots[2] = { juce::ByteOrder::swapIfBigEndian (numero), juce::ByteOrder::swapIfBigEndian (taille) };
        std::memcpy (o.data(), mots, 8);
        return o;
    };
    auto trame = [&] (const std::string& texte) {
        auto o = entete (0x56454C4D, static_cast<juce::uint32> (texte.size()));
        o.resize (8 + texte.size());
        std::memcpy (o.data() + 8, texte.data(), texte.size());
        return o;
    };
    auto tronquee = entete (0x56454C4D, 100);
    tronquee.insert (tronquee.end(), 10, 'x');
    const Cas cas[] = { { "2 Gio annoncés", entete (0x56454C4D, 0x80000000u), true },
                        { "mauvais numéro", entete (0x12345678, 4), true },
                        { "JSON invalide", trame ("{\"type\": \"regler\", "), false },
                        { "pas un objet", trame ("[1, 2, 3]"), false },
                        // well-formed JSON but not UTF-8: not even parsed
                        { "UTF-8 malformé", trame ("{\"type\":\"regler\",\"parametre\":\"mix\",\"brut\":5,\"x\":\"\xe2\"}"),
                          false },
                        { "trame tronquée", tronquee, true, true } };
    size_t bonjours = compagnon().messagesDeType ("bonjour").size();
    int sentinelles = 0;
    for (const auto& c : cas)
    {
        SCOPED_TRACE (c.quoi);
        const int client = clientActuel();
        compagnon().envoyerOctets (client, c.octets.data(), c.octets.size());
        if (c.puisFermer)
            compagnon().deconnecterTous(); // the rest never comes
        if (c.coupe)
        {
            ASSERT_TRUE (attendreType ("bonjour", ++bonjours)) << "no reconnection";
        }
        else
        {
            // Still connected: a request sent after it is served, on the same
            // connection.
            const float sustain = -10.0f * static_cast<float> (++sentinelles);
            regler ({ { "parametre", "sustain" }, { "brut", sustain } });
            ASSERT_TRUE (essai::attendre ([&] { return brut ("sustain") == sustain; })) << "connection lost";
            EXPECT_TRUE (p->membre.connecte);
            EXPECT_EQ (compagnon().messagesDeType ("bonjour").size(), bonjours) << "reconnected";
        }
    }

    EXPECT_EQ (brut ("mix"), 100.0f);

    // A burst of 10 000 tiny frames, then a real request: still served.
    std::vector<juce::uint8> rafale;
    for (int i = 0; i < 10000; ++i)
    {
        const auto t = trame ("{}");
        rafale.insert (rafale.end(), t.begin(), t.end());
    }
    compagnon().envoyerOctets (clientActuel(), rafale.data(), rafale.size());
    regler ({ { "parametre", "mix" }, { "brut", 25 } });
    EXPECT_TRUE (essai::attendre ([&] { return brut ("mix") == 25.0f; }));
    const double croissance = essai::memoireResidente() - avant;
    // Measured: +0.56 to +0.74 MiB, alone or with the machine busy. 1.5 MiB
    // is about 100 bytes kept for each frame of the burst. The sanitizers keep
    // freed memory aside and shadow what is used (+5.7 MiB under TSan): there
    // only a runaway shows.
#if TAMBREL_SOUS_SANITISEUR
    constexpr double borne = 20.0;
#else
    constexpr double borne = 1.5;
#endif
    EXPECT_LT (croissance, borne) << "resident memory grew by " << croissance << " MiB";
}

TEST_F (Lien, FermetureEtDestruction)
{
    fermerCompagnon();
    EXPECT_TRUE (essai::attendre ([&] { return ! p->membre.connecte; }));
    rouvrirCompagnon();
    ASSERT_TRUE (attendreType ("bonjour", 1, 5000));

    const auto debut = juce::Time::getMillisecondCounter();
    p.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - debut, 5000u); // both threads stop within their limits
    EXPECT_TRUE (essai::attendre ([&] { return compagnon().clientsConnectes() == 0; }));
}

// Sending to a companion that has just vanished fails quietly and the
// connection reports itself closed.
TEST (Connexion, PairDisparu)
{
    auto serveur = std::make_unique<Compagnon> (essai::basePortsEssai + 5);
    ASSERT_TRUE (serveur->ecoute());
    std::atomic<bool> perdue { false };
    velmoro::reseau::Connexion c ([] (juce::MemoryBlock) {}, [&] { perdue = true; });
    ASSERT_TRUE (c.connecter ("127.0.0.1", essai::basePortsEssai + 5, 250));
    ASSERT_TRUE (essai::attendre ([&] { return serveur->clientsConnectes() == 1; }));
    serveur.reset();

    // The first sends may still land in the socket's buffer; one soon fails.
    const std::string message (64 * 1024, 'x');
    EXPECT_TRUE (essai::attendre ([&] { return ! c.envoyer (message.data(), message.size()); }));
    EXPECT_TRUE (essai::attendre ([&] { return perdue.load(); }, 2000));
    EXPECT_FALSE (c.ouverte());
}

// With the link off, as offline work builds it, an instance has no link
// thread, no measurement thread and no socket, whatever it plays or is told.
// The instance built afterwards with the link (the default) is the sentinel:
// the companion hears from it alone, without the other's track name.
TEST (LienCoupe, NiFilNiConnexion)
{
    Compagnon compagnon (essai::basePortsEssai);
    ASSERT_TRUE (compagnon.ecoute());
    const int fils = essai::filsVivants();
    {
        TambrelProcessor p (TambrelProcessor::Lien::coupe);
        EXPECT_EQ (essai::filsVivants(), fils);
        EXPECT_EQ (p.filMesures, nullptr);
        EXPECT_FALSE (p.membre.enMarche());

        juce::AudioProcessor::TrackProperties piste;
        piste.name = "Basse hors ligne";
        p.updateTrackProperties (piste);
        p.prepareToPlay (48000.0, 512);
        std::vector<std::vector<float>> x (2, essai::frappes (48000.0, 1.0));
        essai::rendre (p, x, 512);
        EXPECT_EQ (essai::filsVivants(), fils);
        EXPECT_FALSE (p.membre.connecte);
    }

    TambrelProcessor sentinelle;
    EXPECT_TRUE (sentinelle.membre.enMarche());
    ASSERT_TRUE (essai::attendre ([&] { return ! compagnon.messagesDeType ("bonjour").empty(); }));
    const auto bonjours = compagnon.messagesDeType ("bonjour");
    ASSERT_EQ (bonjours.size(), 1u);
    EXPECT_EQ (bonjours.front().contenu["id"].toString(), sentinelle.membre.id);
    EXPECT_EQ (bonjours.front().contenu["piste"].toString(), "");
    for (const auto& m : compagnon.messages())
        EXPECT_EQ (m.client, 1) << m.texte;
}
