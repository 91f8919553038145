#include "Utf8.h"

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

} // namespace velmoro::texte
