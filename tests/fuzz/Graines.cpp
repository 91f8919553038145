// The fuzz targets' seeds, each fed once to the same checks as the fuzzers. A
// broken invariant aborts with its reason; the seed is named just before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int graineEtat (const std::uint8_t*, std::size_t);
extern "C" int graineLien (const std::uint8_t*, std::size_t);
extern "C" int graineClasseur (const std::uint8_t*, std::size_t);
extern "C" int graineMoteur (const std::uint8_t*, std::size_t);
namespace fuzz
{
extern long etatsRefuses;
}

namespace
{
struct Cible
{
    const char* nom; // the target, and its folder of seeds
    int (*verifier) (const std::uint8_t*, std::size_t);
};

void PrintTo (const Cible& c, std::ostream* o) { *o << c.nom; }

struct Graines : testing::TestWithParam<Cible>
{
};
} // namespace

TEST_P (Graines, ChacuneRepasseLesInvariants)
{
    const auto dossier = std::filesystem::path (TAMBREL_GRAINES) / GetParam().nom;
    std::vector<std::filesystem::path> fichiers;
    for (const auto& f : std::filesystem::directory_iterator (dossier))
        if (f.is_regular_file())
            fichiers.push_back (f.path());
    std::sort (fichiers.begin(), fichiers.end());
    ASSERT_FALSE (fichiers.empty()) << dossier;

    for (const auto& f : fichiers)
    {
        std::ifstream entree (f, std::ios::binary);
        ASSERT_TRUE (entree.is_open()) << f;
        std::vector<std::uint8_t> octets ((std::istreambuf_iterator<char> (entree)), std::istreambuf_iterator<char>());
        ASSERT_EQ (octets.size(), std::filesystem::file_size (f)) << f;
        std::fprintf (stderr, "graine %s (%zu octets)\n", f.c_str(), octets.size());
        const std::uint8_t vide = 0; // the fuzzers never pass a null pointer
        const long refusesAvant = fuzz::etatsRefuses;
        EXPECT_EQ (GetParam().verifier (octets.empty() ? &vide : octets.data(), octets.size()), 0) << f;
        // A state seed named "refus-..." is one the reader must refuse (one per
        // refusal rule), so the "a refused state changes nothing" check runs;
        // every other state seed must be taken.
        if (std::string (GetParam().nom) == "etat")
        {
            EXPECT_EQ (fuzz::etatsRefuses - refusesAvant, f.filename().string().rfind ("refus-", 0) == 0 ? 1 : 0) << f;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Fuzz, Graines,
                          testing::Values (Cible { "etat", graineEtat }, Cible { "lien", graineLien },
                                           Cible { "classeur", graineClasseur }, Cible { "moteur", graineMoteur }),
                          [] (const testing::TestParamInfo<Cible>& c) { return std::string (c.param.nom); });
