/*
 * Checks the two tests that incoming text goes through: utf8Valide on raw bytes and jsonSur on
 * JSON text. Both take a pointer and a length, so the tables hold std::string values and can
 * include zero bytes. The rows sit in pairs around a limit, the last accepted value next to the
 * first refused one.
 */
#include "commun/TexteEntrant.h"

#include <gtest/gtest.h>

#include <string>

TEST (Utf8, SequencesBienEtMalFormees)
{
    struct Cas
    {
        const char* quoi;
        // A std::string built with an explicit length keeps an embedded zero byte, where a plain
        // literal would be cut at it.
        std::string octets;
        bool valide;
    };
    // The overlong row C0 AF would decode to 0x2F, which fits in one byte, so it must be refused.
    // ED A0 80 would give U+D800, a surrogate, and F4 90 80 80 would give U+110000, one past the
    // last code point.
    const Cas cas[] = {
        { "ASCII et zéro", std::string ("abc\0", 4), true },
        { "vide", "", true },
        { "é, €, 𝄞", "\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e", true },
        { "U+10FFFF", "\xf4\x8f\xbf\xbf", true },
        { "suite seule", "\x80", false },
        { "tête sans suite en fin", "ab\xe2", false },
        { "tête coupée par un zéro", std::string ("\xe2\x82\0", 3), false },
        { "forme trop longue sur 2 octets", "\xc0\xaf", false },
        { "forme trop longue sur 3 octets", "\xe0\x80\xaf", false },
        { "forme trop longue sur 4 octets", "\xf0\x80\x80\xaf", false },
        { "demi-codet UTF-16", "\xed\xa0\x80", false },
        { "au-delà de U+10FFFF", "\xf4\x90\x80\x80", false },
        { "octet interdit", "\xff", false },
        { "troisième octet qui n'est pas une suite", "\xe2\x82\x41", false },
    };
    for (const auto& c : cas)
        EXPECT_EQ (velmoro::texte::utf8Valide (c.octets.data(), c.octets.size()), c.valide) << c.quoi;
}

TEST (Json, CeQueLeLecteurDeJucePeutPrendre)
{
    const std::string profond (65, '[');
    struct Cas
    {
        const char* quoi;
        std::string texte;
        bool sur;
    };
    // Integers are limited by their digit count, not their value: 1234567890123456789 would fit in
    // 64 bits but has 19 digits. Brackets inside a string do not count as nesting. In the
    // apostrophe row, a scanner that knew only double quotes would take the 65 brackets for string
    // content and miss the depth.
    const Cas cas[] = {
        { "message ordinaire", R"({"type":"regler","parametre":"mix","brut":-12.5e-3})", true },
        { "18 chiffres", "[123456789012345678]", true },
        { "19 chiffres", "[1234567890123456789]", false },
        { "19 chiffres négatifs", "[-1234567890123456789]", false },
        { "longue partie décimale", "[0.30000000000000000000000004]", true },
        { "exposant de 9 chiffres", "[1e-000000001]", true },
        { "exposant de 10 chiffres", "[1e+8799080000]", false },
        { "exposant sans signe de 10 chiffres", "[2E8799080000]", false },
        { "chiffres dans une chaîne", R"(["12345678901234567890"])", true },
        { "64 niveaux", std::string (64, '[') + std::string (64, ']'), true },
        { "65 niveaux", profond, false },
        { "crochets dans une chaîne", "[\"" + profond + "\"]", true },
        { "guillemet échappé", R"(["\"[[[[", 1])", true },
        { "chaîne entre apostrophes qui cache un guillemet", "['\"', " + profond + "]", false },
        { "UTF-8 malformé", "[\"\xe2\"]", false },
    };
    for (const auto& c : cas)
        EXPECT_EQ (velmoro::texte::jsonSur (c.texte.data(), c.texte.size()), c.sur) << c.quoi;
}
