/*
 * Builds the plug-in window, lays it out and keeps it in step with the processor. The constructor
 * creates the controls, applies the theme, and only then sets the size and starts the timer, since
 * both lead to code that dereferences the controls. From there the timer polls the processor's
 * state, compares it with what was last shown and repaints just the part that changed. paint draws
 * the background, header, panel and status line; the controls are child components and draw
 * themselves on top.
 */
#include "editor/PluginEditor.h"

#include "editor/Bouton.h"
#include "editor/BoutonAuto.h"
#include "editor/Ecran.h"
#include "commun/Ecriture.h"
#include "editor/Fond.h"
#include "editor/Interrupteur.h"
#include "editor/Logo.h"
#include "editor/Palette.h"
#include "editor/Panneau.h"
#include "editor/Polices.h"
#include "editor/Ressources.h"
#include "editor/Selecteur.h"
#include "editor/Statut.h"
#include "processor/TambrelProcessor.h"
#include "editor/Textes.h"
#include "editor/Theme.h"

#include <algorithm>

namespace
{
using tambrel::IDS;
using tambrel::pAttaque, tambrel::pSustain, tambrel::pVitesse, tambrel::pFocus, tambrel::pSortie, tambrel::pMix, tambrel::pClip;
using velmoro::texte::utf8;

// What sets one knob apart from the next. The constructor picks the rows of BOUTONS by index, so
// reordering the table would swap the knobs. sousTitre is null for the small knobs.
struct ModeleBouton
{
    const char* id;
    const char* nom;
    bool grand;
    TambrelEditor::Bouton::Couleur couleur;
    juce::String (*enTexte) (double);
    const char* bas;
    const char* haut;
    const char* sousTitre;
    const char* bulle;
};

using Bouton = TambrelEditor::Bouton;

// The five knobs in window order.
const ModeleBouton BOUTONS[] = {
    { IDS[pAttaque], "ATTACK", true, Bouton::selonSigne, tambrel::pourcentSigne, "SOFT", "PUNCH", "le début de chaque coup",
      "Attack : l'attaque de chaque coup. Vers PUNCH, le clic du kick et le claquement de la caisse claire "
      "ressortent ; vers SOFT, les attaques s'adoucissent. Sans seuil : ça marche pareil sur un son fort ou faible." },
    { IDS[pSustain], "SUSTAIN", true, Bouton::selonSigne, tambrel::pourcentSigne, "SHORT", "LONG", "la queue de chaque coup",
      "Sustain : la queue de chaque coup. Vers SHORT, un son plus sec et plus court (la queue d'une 808, la "
      "résonance d'un tom, la pièce) ; vers LONG, plus de corps et de longueur." },
    { IDS[pVitesse], "SPEED", false, Bouton::verte, tambrel::pourcent, "SLOW", "FAST", nullptr,
      "Speed : la vitesse de la détection. FAST pour les percussions sèches (seul le tout début "
      "du coup est renforcé), SLOW pour les sons plus longs (basse, piano, guitare)." },
    { IDS[pSortie], "OUTPUT", false, Bouton::claire, tambrel::decibels, "\u221218", "+18", nullptr,
      "Output : le volume de sortie (pour comparer à volume égal)." },
    { IDS[pMix], "MIX", false, Bouton::verte, tambrel::pourcent, "DRY", "WET", nullptr,
      "Mix : le mélange avec le son d'origine (traitement parallèle). DRY = le son sans Tambrel, WET = tout "
      "traité." },
};

const char* const BULLE_ECRAN =
    "La forme d'onde qui défile : en gris le son tel qu'il arrive, en VERT ce que Tambrel renforce, en VIOLET ce "
    "qu'il creuse. En dessous, le gain des transitoires, coup par coup (±12 dB).";
const char* const BULLE_FOCUS =
    "Focus : ce que Tambrel écoute pour repérer les coups (le son, lui, n'est jamais filtré). "
    "FULL : tout le son ; LOW : le corps, le grave (kick, 808) ; HIGH : le clic, l'aigu (caisse claire, charleston).";
const char* const BULLE_CLIP = "Clip : une sécurité douce qui empêche une attaque poussée de dépasser "
                               "0 dBFS. Rien ne change sous \u22123 dBFS.";
const char* const SOUS_TITRE = "les transitoires : l'attaque et la queue de chaque coup, sans seuil";

constexpr int LARGEUR = 980;
constexpr int HAUTEUR = 624;
constexpr int PERIODE_MS = 33;
constexpr int TICS_PAR_THEME = 30; // about once a second

// The tooltip is the one field of the row that the constructor of Bouton does not receive, so it
// is set here, decoded from UTF-8.
std::unique_ptr<Bouton> creerBouton (juce::AudioProcessorValueTreeState& etat, const ModeleBouton& m)
{
    auto b = std::make_unique<Bouton> (etat, m.id, m.nom, m.grand, m.couleur, m.enTexte, m.bas, m.haut, m.sousTitre);
    b->setTooltip (utf8 (m.bulle));
    return b;
}
} // namespace

TambrelEditor::TambrelEditor (TambrelProcessor& p)
    : juce::AudioProcessorEditor (p),
      processeur (p),
      bulles (this, 500),
      suivi ([this] (bool sombre) { appliquerTheme (sombre); })
{
    compteurTheme = 0;
    // paletteActuelle is one pointer for the whole process, so editors open at the same time share
    // it.
    tambrel::paletteActuelle = &tambrel::CLAIR;
    // Only the address and size of the picture are kept here; decoding waits for the first time it
    // is drawn.
    fond = std::make_unique<velmoro::decor::Fond> (decorclair::donnees, decorclair::taille);

    ecran = std::make_unique<Ecran> (processeur);
    ecran->setTooltip (utf8 (BULLE_ECRAN));
    addAndMakeVisible (*ecran);

    auto& etat = processeur.parametres;
    attaque = creerBouton (etat, BOUTONS[0]);
    sustain = creerBouton (etat, BOUTONS[1]);
    vitesse = creerBouton (etat, BOUTONS[2]);
    sortie = creerBouton (etat, BOUTONS[3]);
    mix = creerBouton (etat, BOUTONS[4]);
    for (auto* b : { attaque.get(), sustain.get(), vitesse.get(), sortie.get(), mix.get() })
        addAndMakeVisible (*b);

    // getParameter returns a pointer that is dereferenced at once: both identifiers must exist in
    // the parameter tree.
    focus = std::make_unique<Selecteur> (*etat.getParameter (IDS[pFocus]));
    clip = std::make_unique<Interrupteur> (*etat.getParameter (IDS[pClip]));
    // An attachment calls back only when its parameter changes. Without these calls the switch
    // would show "off" until the first change, even with the parameter on.
    focus->attache.sendInitialUpdate();
    clip->attache.sendInitialUpdate();
    focus->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    clip->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    focus->setTooltip (utf8 (BULLE_FOCUS));
    clip->setTooltip (utf8 (BULLE_CLIP));
    addAndMakeVisible (*focus);
    addAndMakeVisible (*clip);

    boutonAuto = std::make_unique<BoutonAuto> (p);
    addAndMakeVisible (*boutonAuto);

    setLookAndFeel (&apparence);
    // Applied by hand once, because the timer reports only later changes of the system's dark
    // mode.
    appliquerTheme (suivi.sombre);
    // Calls resized, which places every control and fills the background's zones, so it has to
    // follow their creation.
    setSize (LARGEUR, HAUTEUR);
    startTimer (PERIODE_MS);
}

TambrelEditor::~TambrelEditor()
{
    // Ticks stop before the controls they read are destroyed, and the window lets go of apparence,
    // since JUCE asserts when a look-and-feel is deleted while still in use.
    stopTimer();
    setLookAndFeel (nullptr);
}

// Reached from the constructor and, through the callback given to suivi, from the timer. The
// look-and-feel is updated first, so that the children notified by sendLookAndFeelChange already
// find the new colours.
void TambrelEditor::appliquerTheme (bool sombre)
{
    tambrel::appliquerTheme (apparence, sombre);
    sendLookAndFeelChange();
    repaint();
}

juce::String TambrelEditor::messageAuto() const { return processeur.autoReglage.lireMessage(); }

bool TambrelEditor::autoEnEchec() const { return processeur.autoReglage.lireEtat() == velmoro::autoreglage::Echec; }

void TambrelEditor::resized()
{
    const int w = getWidth();
    zoneEntete = { 16, 12, w - 32, 36 };
    zoneEcran = { 16, 56, w - 32, 236 };
    zoneBoutons = { 16, 302, w - 32, 252 };
    zoneStatut = { 22, 560, w - 44, 18 };
    // Right-aligned and centred vertically in the header: at a width of 980, x = 964 − 178 = 786
    // and y = 12 + (36 − 30) / 2 = 15.
    zoneAuto = { zoneEntete.getRight() - 178, zoneEntete.getY() + (zoneEntete.getHeight() - 30) / 2, 178, 30 };

    ecran->setBounds (zoneEcran);
    boutonAuto->setBounds (zoneAuto);
    const auto b = zoneBoutons.getPosition();
    // Offsets are relative to the panel, so the controls move with it. The dividers in
    // dessinerPanneau lie at 506 across and 156 down, in the gaps left here: the large knobs end
    // at 254 + 226 = 480 and the small ones start at 526.
    attaque->setBounds (b.x + 24, b.y + 10, 226, 236);
    sustain->setBounds (b.x + 254, b.y + 10, 226, 236);
    vitesse->setBounds (b.x + 526, b.y + 14, 136, 128);
    sortie->setBounds (b.x + 662, b.y + 14, 136, 128);
    mix->setBounds (b.x + 798, b.y + 14, 136, 128);
    focus->setBounds (b.x + 542, b.y + 170, 228, 72);
    clip->setBounds (b.x + 794, b.y + 170, 124, 72);

    auto zone = [] (juce::Rectangle<int> r, float rayon) {
        const auto f = r.toFloat();
        return velmoro::decor::Fond::Zone { f.getX(), f.getY(), f.getWidth(), f.getHeight(), rayon };
    };
    fond->zones = { zone (zoneEcran, 10.0f), zone (zoneBoutons, 10.0f), zone (zoneAuto, 7.0f) };
    // Fond checks only the size of its cached rendering, so zones that move within an unchanged
    // window need this reset to get their shadows redrawn.
    fond->rendu = {};
}

juce::String TambrelEditor::texteStatut() const
{
    // What the host was told at the last prepare. A host may set the rate long
    // before it prepares (the standalone app does, and never prepares without
    // an audio device): the engine's lookahead means nothing until then.
    const auto latence = tambrel::texteLatence (processeur.getLatencySamples(), processeur.getSampleRate());
    return tambrel::texteStatut (latence, processeur.membre.connecte.load(), messageAuto().isNotEmpty());
}

void TambrelEditor::paint (juce::Graphics& g)
{
    using namespace tambrel;

    // Over the decoration, the header and the status line sit on its dark bands.
    const bool decor = paletteActuelle == &CLAIR;
    if (decor)
        fond->dessiner (g, getWidth(), getHeight());
    else
        g.fillAll (juce::Colour (paletteActuelle->fond));
    // With CLAIR active, the header and status line still take their colours from SOMBRE
    // (logoTrait is white, not 0xff0b1220), while the knob panel below uses the active palette.
    const Palette& entete = decor ? SOMBRE : *paletteActuelle;

    const auto e = zoneEntete.toFloat();
    dessinerLogo (g, { e.getX(), static_cast<float> (zoneEntete.getY() + zoneEntete.getHeight() / 2) }, 15.0f,
                  juce::Colour (entete.logoTrait), juce::Colour (entete.logoClair), juce::Colour (entete.logoVif));
    g.setColour (juce::Colour (entete.texteDiscret));
    g.setFont (police (12.0f, false));
    // The first 144 px of the header are left to the logo; max keeps the width from going negative
    // in a narrow window.
    g.drawText (utf8 (SOUS_TITRE),
                juce::Rectangle<float> (e.getX() + 144.0f, e.getY(), std::max (0.0f, e.getWidth() - 144.0f), e.getHeight()),
                juce::Justification::centredLeft, false);

    dessinerPanneau (g, zoneBoutons.toFloat(), *paletteActuelle, { attaque->getBounds(), sustain->getBounds() });

    // The Auto message is copied before drawing; the controller's lock is never
    // held while painting.
    const auto message = messageAuto();
    dessinerStatut (g, zoneStatut, entete, texteStatut(), message, autoEnEchec());
}

void TambrelEditor::timerCallback()
{
    // The system's dark-mode flag, once every 30 ticks.
    if (compteurTheme++ >= TICS_PAR_THEME - 1)
    {
        // The post-increment compares 0 on the first tick and 29 on the thirtieth, so the flag is
        // read every 30 × 33 = 990 ms.
        compteurTheme = 0;
        const bool sombre = juce::Desktop::getInstance().isDarkModeActive();
        if (sombre != suivi.sombre)
        {
            // Stored before the callback runs, so the next check sees no difference and the theme
            // is applied once per change.
            suivi.sombre = sombre;
            if (suivi.rappel)
                suivi.rappel (sombre);
        }
    }

    const bool connecte = processeur.membre.connecte.load();
    if (connecte != relie)
    {
        // relie and dernierMessage hold what the status line last showed; comparing against them
        // spares a repaint on every tick.
        relie = connecte;
        repaint (zoneStatut);
    }

    boutonAuto->suivre();

    const auto message = messageAuto();
    if (message != dernierMessage)
    {
        dernierMessage = message;
        repaint (zoneStatut);
    }

    // At 2.5 ms a column, a tick during playback brings about 33 / 2.5 ≈ 13 new ones, drawn in one
    // repaint. Testing for a difference rather than an increase also catches a count that drops,
    // and the initial −1 differs from any real count, so the first tick repaints.
    const int compte = tambrel::LectureAffichage (processeur.affichage).colonnes();
    if (compte != ecran->dernierCompte)
    {
        ecran->dernierCompte = compte;
        ecran->repaint();
    }
}
