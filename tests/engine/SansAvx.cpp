// Run by the tests on an emulated processor without AVX, the engine built
// without optimisation and its AVX2 object linked first: the block path must
// pick a copy this processor runs, meet no AVX instruction on the way (a
// function shared between the copies and kept from the AVX2 object would
// stop the process with SIGILL), and follow the reference to within one float
// ulp. Mono and stereo; hits, a glide with the clip switching, a non-finite
// sample, a fade to tiny and subnormal levels. Exit status 0 on success.

#include "engine/Moteur.h"
#include "Processeur.h"
#include "Regler.h"
#include "Signaux.h"
#include "Ulps.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using tambrel::essai::ulps;

namespace
{

std::vector<float> signal (std::uint32_t graine)
{
    std::vector<float> x = tambrel::essai::frappes (48000.0, 0.3, 1.0, graine);
    x[2000] = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 4000; ++i)
        x.push_back (1e-30f);
    for (int i = 0; i < 2000; ++i)
        x.push_back (i % 2 == 0 ? 1e-40f : -3e-41f);
    return x;
}

// The block path or the reference through the signal in chunks of varying
// size, the settings changing (Attack, Mix, the clip) every few chunks.
std::vector<float> jouer (bool reference, int canaux, std::vector<float>& gains)
{
    tambrel::Moteur m;
    m.preparer (48000.0, 1024, canaux);
    std::vector<float> g = signal (1), d = signal (2);
    gains.assign (g.size(), -1.0f);
    static const int tailles[] = { 1, 300, 7, 256, 1024, 33 };
    std::size_t debut = 0;
    for (std::size_t k = 0; debut < g.size(); ++k)
    {
        const auto n = std::min (static_cast<std::size_t> (tailles[k % std::size (tailles)]), g.size() - debut);
        float* c[2] = { g.data() + debut, canaux == 2 ? d.data() + debut : nullptr };
        const auto r = tambrel::essai::regler (k % 8 < 4 ? 100.0f : 40.0f, -60, k % 5 < 2 ? 100.0f : 70.0f, 0, 12.0f, k % 6 < 3);
        if (reference)
            m.traiterReference (c, canaux, static_cast<int> (n), r, gains.data() + debut);
        else
            m.traiter (c, canaux, static_cast<int> (n), r, gains.data() + debut);
        debut += n;
    }
    if (canaux == 2)
        g.insert (g.end(), d.begin(), d.end());
    return g;
}

bool comparer (const std::vector<float>& obtenu, const std::vector<float>& attendu, const char* quoi)
{
    std::size_t differents = 0;
    for (std::size_t i = 0; i < obtenu.size(); ++i)
    {
        const auto d = ulps (obtenu[i], attendu[i]);
        if (d > 1)
        {
            std::printf ("%s, sample %zu: %.9g vs %.9g\n", quoi, i, static_cast<double> (obtenu[i]),
                         static_cast<double> (attendu[i]));
            return false;
        }
        differents += d != 0 ? 1 : 0;
    }
    if (differents > obtenu.size() / 100)
    {
        std::printf ("%s: %zu samples differ\n", quoi, differents);
        return false;
    }
    return true;
}
} // namespace

int main()
{
    tambrel::Moteur m;
    m.preparer (48000.0, 512, 2);
    const std::string copie = m.copie();
    std::printf ("copie : %s\n", copie.c_str());
    if (copie.empty() || (copie == "avx2" && ! tambrel::essai::copieAvx2Possible()))
        return 1;
    bool bon = true;
    for (const int canaux : { 1, 2 })
    {
        std::vector<float> gainsBloc, gainsReference;
        const auto bloc = jouer (false, canaux, gainsBloc);
        const auto reference = jouer (true, canaux, gainsReference);
        bon = comparer (bloc, reference, canaux == 1 ? "mono" : "stereo") && bon;
        bon = comparer (gainsBloc, gainsReference, canaux == 1 ? "gains mono" : "gains stereo") && bon;
    }
    std::printf ("%s\n", bon ? "bon" : "ECHEC");
    return bon ? 0 : 1;
}
