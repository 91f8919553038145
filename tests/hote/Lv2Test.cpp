// The built LV2 bundle in a host of our own on lilv, as Linux hosts run it:
// what a host shows is what the plug-in holds, from the first block on, after
// a restored state and whenever the host asks; and it starts with the options
// any host passes, Audacity's 8-byte block lengths included.

#include "HoteLilv.h"
#include "processor/TambrelProcessor.h"

#include <gtest/gtest.h>

namespace essai = tambrel::essai;

namespace
{
// The plug-in's own values, plain, by ID.
std::map<std::string, float> valeursDe (TambrelProcessor& p)
{
    std::map<std::string, float> v;
    for (const char* id : tambrel::IDS)
    {
        auto* param = p.parametres.getParameter (id);
        v[id] = param->convertFrom0to1 (param->getValue());
    }
    return v;
}

std::string dossierLV2() { return TAMBREL_LV2; }
} // namespace

TEST (HoteLilv, LHoteVoitLesValeursDuGreffon)
{
    TambrelProcessor reference (TambrelProcessor::Lien::coupe);
    const auto defauts = valeursDe (reference);

    essai::HoteLilv hote (dossierLV2(), TAMBREL_LV2_URI, {});
    ASSERT_TRUE (hote.instancie());

    // From the first block on, every value, though the host set none.
    hote.executer();
    EXPECT_EQ (hote.rapportees, defauts);
    hote.executer();
    EXPECT_TRUE (hote.rapportees.empty()) << "nothing new, nothing said";

    // When the host asks.
    hote.demander();
    hote.executer();
    EXPECT_EQ (hote.rapportees, defauts);

    // After a state restored, into a new instance as a session reopens.
    hote.regler ("attaque", 60.0f);
    hote.regler ("mix", 30.0f);
    hote.executer();
    auto reglees = defauts;
    reglees["attaque"] = 60.0f;
    reglees["mix"] = 30.0f;
    const auto etat = hote.sauver();
    ASSERT_FALSE (etat.empty());

    essai::HoteLilv rouverte (dossierLV2(), TAMBREL_LV2_URI, {});
    ASSERT_TRUE (rouverte.instancie());
    rouverte.executer();
    ASSERT_TRUE (rouverte.restaurer (etat));
    rouverte.executer();
    EXPECT_EQ (rouverte.rapportees, reglees);
}

// Audacity 3.2 declares its integer options 8 bytes long: read by their size,
// they start the plug-in as 4-byte ones do.
TEST (HoteLilv, DemarreAvecDesOptionsDeHuitOctets)
{
    for (const uint32_t taille : { 4u, 8u })
    {
        SCOPED_TRACE (taille);
        essai::HoteLilv hote (dossierLV2(), TAMBREL_LV2_URI, { 48000.0, 512, taille });
        ASSERT_TRUE (hote.instancie());
        hote.executer();
        EXPECT_EQ (hote.rapportees.size(), tambrel::IDS.size());
    }
}
