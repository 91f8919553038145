// The LV2 bundle loaded and unloaded over and over, as a host that creates
// and frees instances does (lilv closes the library with its last instance):
// whatever the plug-in's threads are doing when the library is closed, the
// process goes on. Beside no companion, a quiet one, and one that misbehaves.
// (TAMBREL_CYCLES=20000 for a long run.)

#include "Compagnon.h"
#include "HoteLilv.h"
#include "PortsEssai.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

namespace essai = tambrel::essai;

namespace
{
// TAMBREL_CYCLES raises the count for a long run.
int cycles()
{
    const char* n = std::getenv ("TAMBREL_CYCLES");
    return n != nullptr && std::atoi (n) > 0 ? std::atoi (n) : 150;
}

// A companion that drops its clients at random, sends oversized and broken
// frames, and floods them with settings.
class Hostile
{
public:
    Hostile() : compagnon (essai::basePortsEssai), fil ([this] { harceler(); }) {}
    ~Hostile()
    {
        fin = true;
        fil.join();
    }
    bool ecoute() const { return compagnon.ecoute(); }

private:
    void harceler()
    {
        std::mt19937 hasard (7);
        const juce::String regler = R"({"type":"regler","parametre":"attaque","valeur":40})";
        while (! fin)
        {
            switch (hasard() % 4)
            {
                case 0:
                    compagnon.deconnecterTous();
                    break;
                case 1:
                {
                    const std::vector<char> enorme (1 << 20, 'x');
                    compagnon.envoyerOctets (1 + static_cast<int> (hasard() % 8), enorme.data(), enorme.size());
                    break;
                }
                case 2:
                {
                    const char casse[] = "\xff\xff\xff\x7f{\"type\":";
                    compagnon.envoyerOctets (1 + static_cast<int> (hasard() % 8), casse, sizeof casse - 1);
                    break;
                }
                default:
                    for (int i = 0; i < 100; ++i)
                        compagnon.envoyerATous (juce::JSON::parse (regler));
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (1 + hasard() % 5));
        }
    }

    velmoro::reseau::Compagnon compagnon;
    std::atomic<bool> fin { false };
    std::thread fil;
};

// Instances of every lifetime: most go at once, one in eight lives long
// enough (about 20 ms) to connect and hear from the companion.
void tourner (int n)
{
    for (int i = 0; i < n; ++i)
    {
        essai::HoteLilv hote (TAMBREL_LV2, TAMBREL_LV2_URI, {});
        ASSERT_TRUE (hote.instancie()) << "cycle " << i;
        const int blocs = i % 8 == 0 ? 20 : 3;
        for (int bloc = 0; bloc < blocs; ++bloc)
        {
            hote.executer();
            if (blocs > 3)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }
}
} // namespace

TEST (ChargementLV2, CreerEtLibererSansFin)
{
    {
        SCOPED_TRACE ("sans compagnon");
        tourner (cycles());
    }
    {
        SCOPED_TRACE ("avec un compagnon");
        velmoro::reseau::Compagnon compagnon (essai::basePortsEssai);
        ASSERT_TRUE (compagnon.ecoute());
        tourner (cycles());
        EXPECT_FALSE (compagnon.messagesDeType ("bonjour").empty()) << "instances that lived long enough connected";
    }
    {
        SCOPED_TRACE ("avec un compagnon hostile");
        Hostile hostile;
        ASSERT_TRUE (hostile.ecoute());
        tourner (cycles());
    }
}
