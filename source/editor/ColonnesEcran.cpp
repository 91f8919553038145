/*
 * Turns the newest columns of the display feed into rectangles ready to fill, one pixel column per
 * feed column. GeometrieEcran first fixes the plot from the component's size; calculer then walks
 * the columns from left to right and sorts each into shared level, excess of one signal over the
 * other, and gain bars. The legend's figures and the silence flag come out of the same pass, so
 * they agree with the picture.
 */
#include "editor/ColonnesEcran.h"

#include <algorithm>
#include <cmath>

namespace tambrel
{

namespace
{
constexpr float PLUS_3_DBFS = 1.4125375f;
constexpr float SEUIL_SON = 0.00001f; // a column with input
constexpr float ZONE_MORTE = 0.25f; // pixels of difference that still count as equal
constexpr float GAIN_NUL = 0.05f; // dB that draw no bar
constexpr float GAIN_PLEIN = 12.0f; // dB of a full bar
constexpr float BARRE_PLEINE = 20.0f; // pixels of a full bar
constexpr int MAINTIEN = 4; // columns a level is held over
constexpr int RECENTES = 240; // columns the readouts cover (0.6 s)
} // namespace

// A size of 660 by 304 gives W = N = 600, H = 200, yc = 134, demi = 100 and yg = 272. Small sizes
// give zero or negative values, which calculer checks through N.
GeometrieEcran::GeometrieEcran (float largeur, float hauteur)
    : W (largeur - 60.0f),
      H (hauteur - 104.0f),
      yc (34.0f + (hauteur - 104.0f) / 2.0f),
      demi ((hauteur - 104.0f) / 2.0f),
      yg (hauteur - 32.0f),
      N (static_cast<int> (largeur - 60.0f))
{
}

float GeometrieEcran::distance (float niveau) const
{
    // Full scale, 1.0, lands at sqrt (1 / 1.4125) = 0.84 of the half height. The inner max keeps
    // the square root away from negative input.
    return std::min (1.0f, std::sqrt (std::max (niveau, 0.0f) / PLUS_3_DBFS)) * demi;
}

void ColonnesEcran::calculer (const LectureAffichage& flux, const GeometrieEcran& geo)
{
    // Cleared before the early return, so a plot without room leaves nothing from an earlier call.
    for (auto* liste : { &commun, &creux, &renfort, &gainHaut, &gainBas })
        liste->clear();
    pic = renfortMax = creuxMin = 0.0f;
    silence = true;
    const int n = geo.N;
    if (n <= 0)
        return;

    commun.ensureStorageAllocated (n);
    // Twice the columns, as a difference is drawn both above and below the centre line.
    creux.ensureStorageAllocated (2 * n);
    renfort.ensureStorageAllocated (2 * n);
    gainHaut.ensureStorageAllocated (n);
    gainBas.ensureStorageAllocated (n);

    // Read once, so the whole pass counts back from the same newest column.
    const std::int32_t total = flux.colonnes();
    for (int i = 0; i < n; ++i)
    {
        // With 100 columns written and n = 600, j is negative up to i = 499 and column 0 lands at
        // i = 500.
        const std::int32_t j = total - n + i;
        if (j < 0)
            continue; // not written yet: the picture fills in from the right

        const auto colonne = flux.colonne (j);
        float entree = 0.0f, sortie = 0.0f;
        // Taking the maximum over four columns widens a one-column peak to four pixels; the second
        // condition stops at the first column written.
        for (int k = 0; k < MAINTIEN && j - k >= 0; ++k)
        {
            const auto c = k == 0 ? colonne : flux.colonne (j - k);
            entree = std::max (entree, c.picEntree);
            sortie = std::max (sortie, c.picSortie);
        }

        const float x = GeometrieEcran::x0 + static_cast<float> (i);
        const float hEntree = geo.distance (entree);
        const float hSortie = geo.distance (sortie);
        const float m = std::min (hEntree, hSortie);
        // Each column has its own x, so the rectangles of a list never overlap and the costlier
        // merging add is not needed.
        if (m > 0.0f)
            commun.addWithoutMerging ({ x, geo.yc - m, 1.0f, 2.0f * m });
        if (hSortie > hEntree + ZONE_MORTE)
        {
            renfort.addWithoutMerging ({ x, geo.yc - hSortie, 1.0f, hSortie - hEntree });
            renfort.addWithoutMerging ({ x, geo.yc + hEntree, 1.0f, hSortie - hEntree });
        }
        else if (hEntree > hSortie + ZONE_MORTE)
        {
            creux.addWithoutMerging ({ x, geo.yc - hEntree, 1.0f, hEntree - hSortie });
            creux.addWithoutMerging ({ x, geo.yc + hSortie, 1.0f, hEntree - hSortie });
        }
        pic = std::max (pic, entree);

        // Gains written while the input was silent mean nothing: no bar, no readout.
        if (! (entree > SEUIL_SON))
            continue;
        // Gains are taken from this column alone, not held like the levels.
        const float b = colonne.gainMax;
        if (b > GAIN_NUL)
        {
            // 6 dB gives a bar of 10 pixels; 12 dB and more give 20.
            const float e = std::min (b, GAIN_PLEIN) / GAIN_PLEIN * BARRE_PLEINE;
            gainHaut.addWithoutMerging ({ x, geo.yg - e, 1.0f, e });
        }
        const float d = colonne.gainMin;
        if (d < -GAIN_NUL)
        {
            const float e = std::min (-d, GAIN_PLEIN) / GAIN_PLEIN * BARRE_PLEINE;
            gainBas.addWithoutMerging ({ x, geo.yg, 1.0f, e });
        }
        if (i >= n - RECENTES)
        {
            renfortMax = std::max (renfortMax, b);
            creuxMin = std::min (creuxMin, d);
        }
    }
    silence = pic < SEUIL_SON;
}

} // namespace tambrel
