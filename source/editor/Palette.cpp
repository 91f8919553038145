#include "editor/Palette.h"

namespace tambrel
{

const Palette SOMBRE {
    0xff070907, // fond
    0xff101410, // surface
    0xff1f271f, // bordure
    0xff2d382d, // contour
    0xff2d382d, // survol
    0xffe7eee5, // texte
    0xffc2ccbf, // texteSecondaire
    0x8ce7eee5, // texteDiscret
    0x73e7eee5, // texteGrille
    0x99e7eee5, // texteLegende
    0x80e7eee5, // graduation
    0xfff37474, // erreur
    0xff141a14, // panneauHaut
    0xff0a0d0a, // panneauBas
    0xff0a0f0a, // ecranHaut
    0xff030503, // ecranBas
    0x1739ff14, // grille
    0x3039ff14, // grilleForte
    0xff8f9f8b, // onde
    0xff1c231c, // rail
    0xff39ff14, // accent
    0xffb8ff8a, // accentClair
    0xffb36bff, // accentViolet
    0xff39ff14, // valeurVerte
    0xffb8ff8a, // texteActif
    0xffb36bff, // valeurViolette
    0xffb8ff8a, // actifHaut
    0xff39ff14, // actifBas
    0xff061006, // texteSurActif
    0x33ffffff, // refletActif
    0xff253025, // eteint
    0x73000000, // ombreBouton
    0xff343c34, // corpsClair
    0xff050605, // corpsFonce
    0x1cffffff, // striesPaires
    0x08ffffff, // striesImpaires
    0xb2000000, // bordCapuchon
    0xff3d463d, // capuchonCentre
    0xff0c0f0c, // capuchonBord
    0x14ffffff, // refletCapuchon
    0x80000000, // ombreAiguille
    0xfff1f5f0, // aiguille
    0xffffffff, // teinteAiguille
    0.45f, // dosageAiguille
    0x0fffffff, // filetHaut
    0x8c000000, // separateurVertical
    0x73000000, // separateurHorizontal
    0x0dffffff, // separateurReflet
    0xffffffff, // logoTrait
    0xffb8ff8a, // logoClair
    0xff39ff14 // logoVif
};

const Palette CLAIR {
    0xfff4f3f8, // fond
    0xffffffff, // surface
    0xffdddbe6, // bordure
    0xffd0cddc, // contour
    0xffeeedf4, // survol
    0xff17151f, // texte
    0xff4b485e, // texteSecondaire
    0xff6d6a80, // texteDiscret
    0xff6d6a80, // texteGrille
    0xff6d6a80, // texteLegende
    0xffb7b4c6, // graduation
    0xffc93a45, // erreur
    0xffffffff, // panneauHaut
    0xfffaf9fc, // panneauBas
    0xfffdfdff, // ecranHaut
    0xfff6f5fa, // ecranBas
    0x22167a03, // grille
    0x4a167a03, // grilleForte
    0xff7a8676, // onde
    0xffe6e4ee, // rail
    0xff2bb10b, // accent
    0xff7ccf57, // accentClair
    0xff8f4ff2, // accentViolet
    0xff177a06, // valeurVerte
    0xff177a06, // texteActif
    0xff6b2fd3, // valeurViolette
    0xff9be47a, // actifHaut
    0xff3fc81a, // actifBas
    0xff061006, // texteSurActif
    0x40ffffff, // refletActif
    0xffd6d4df, // eteint
    0x332a2640, // ombreBouton
    0xffffffff, // corpsClair
    0xffd3d1dc, // corpsFonce
    0x1a000000, // striesPaires
    0x08000000, // striesImpaires
    0x382a2640, // bordCapuchon
    0xffffffff, // capuchonCentre
    0xffe1dfe9, // capuchonBord
    0xbfffffff, // refletCapuchon
    0x1f000000, // ombreAiguille
    0xff4b485e, // aiguille
    0xff000000, // teinteAiguille
    0.12f, // dosageAiguille
    0x00ffffff, // filetHaut
    0xffe3e1ea, // separateurVertical
    0xffe3e1ea, // separateurHorizontal
    0x00ffffff, // separateurReflet
    0xff0b1220, // logoTrait
    0xff36c414, // logoClair
    0xff167a03 // logoVif
};

const Palette* paletteActuelle = &SOMBRE;

} // namespace tambrel
