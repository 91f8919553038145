#include "commun/TexteEntrant.h"

namespace velmoro::texte
{

bool utf8Valide (const void* donnees, std::size_t taille) noexcept
{
    const auto* p = static_cast<const unsigned char*> (donnees);
    std::size_t i = 0;
    while (i < taille)
    {
        const unsigned c = p[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        // Length of the sequence and the range its second byte must lie in.
        std::size_t n = 0;
        unsigned bas = 0x80, haut = 0xBF;
        if (c >= 0xC2 && c <= 0xDF)
            n = 2;
        else if (c >= 0xE0 && c <= 0xEF)
        {
            n = 3;
            if (c == 0xE0)
                bas = 0xA0; // overlong below U+0800
            else if (c == 0xED)
                haut = 0x9F; // surrogates
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            n = 4;
            if (c == 0xF0)
                bas = 0x90; // overlong below U+10000
            else if (c == 0xF4)
                haut = 0x8F; // past U+10FFFF
        }
        else
            return false;

        if (taille - i < n || p[i + 1] < bas || p[i + 1] > haut)
            return false;
        for (std::size_t k = 2; k < n; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

bool jsonSur (const char* texte, std::size_t taille) noexcept
{
    if (! utf8Valide (texte, taille))
        return false;
    int profondeur = 0;
    int chiffres = 0; // in the current run of digits
    int limite = 18; // for that run: 18 in an integer part, 9 in an exponent, none in a fraction
    char guillemet = 0; // of the string being read, if any
    for (std::size_t i = 0; i < taille; ++i)
    {
        const char c = texte[i];
        if (guillemet != 0)
        {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == guillemet)
                guillemet = 0;
            continue;
        }
        if (c >= '0' && c <= '9')
        {
            // JUCE accumulates a number's integer part in 64 bits and its
            // exponent in 32; the digits of a fraction are only counted.
            if (chiffres == 0)
            {
                const char a = i > 0 ? texte[i - 1] : ' ';
                const char b = i > 1 ? texte[i - 2] : ' ';
                const bool exposant = a == 'e' || a == 'E' || ((a == '+' || a == '-') && (b == 'e' || b == 'E'));
                limite = a == '.' ? -1 : exposant ? 9 : 18;
            }
            if (++chiffres > limite && limite >= 0)
                return false;
            continue;
        }
        chiffres = 0;
        if (c == '"' || c == '\'') // JUCE takes either quote
            guillemet = c;
        else if (c == '[' || c == '{')
        {
            if (++profondeur > PROFONDEUR_MAX)
                return false;
        }
        else if (c == ']' || c == '}')
            --profondeur;
    }
    return true;
}

bool exposantsLisibles (const char* texte, std::size_t taille) noexcept
{
    for (std::size_t i = 0; i < taille; ++i)
    {
        if (texte[i] != 'e' && texte[i] != 'E')
            continue;
        std::size_t j = i + 1;
        if (j < taille && (texte[j] == '+' || texte[j] == '-'))
            ++j;
        std::size_t chiffres = 0;
        while (j < taille && texte[j] >= '0' && texte[j] <= '9')
        {
            ++j;
            if (++chiffres > 9)
                return false;
        }
    }
    return true;
}

} // namespace velmoro::texte
