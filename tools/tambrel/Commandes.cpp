/*
 * Turns the words of a command line into the work of one subcommand: rendering, demo files,
 * states, Auto's choice or a picture of the window. Each command first parses its words into
 * Arguments and checks them, then does the work and returns an exit code, while failures travel to
 * the caller as exceptions, except in auto with several files. Rendering is split into steps that
 * hand on a DemandeRendu, then a processor, then a RenduFait, with one LecteurAudio shared between
 * them. Results go to `sortie`; questions, progress and warnings go to `avertissements`, so the
 * two can be redirected apart.
 */
#include "Commandes.h"

#include "Arguments.h"
#include "Capture.h"
#include "Demo.h"
#include "Ecoute.h"
#include "EtatFichier.h"
#include "Fichiers.h"
#include "Hote.h"
#include "Progression.h"
#include "ReglagesOutil.h"
#include "Remplacements.h"
#include "RenduOutil.h"
#include "Systeme.h"
#include "processor/TambrelProcessor.h"
#include "Texte.h"

#include <iostream>
#include <sstream>

namespace tambrel::outil
{

const char* const version = TAMBREL_VERSION;

// The text is put together on the first call and kept for the life of the program, so the returned
// reference stays valid. The settings section comes from texteReglages(), between the two
// literals.
const std::string& aide()
{
    static const std::string texte = std::string (R"(tambrel — Tambrel en ligne de commande (noms anglais entre parenthèses)

Utilisation :
  tambrel rendre (render) ENTREE SORTIE [réglages] [options]
  tambrel demo [DOSSIER]                  (par défaut ./tambrel-demo)
  tambrel etat (state) FICHIER            affiche les sept valeurs d'un état
  tambrel etat --ecrire (--write) FICHIER [réglages]
                                          écrit un état (valeurs par défaut sinon)
  tambrel auto ENTREE... [--piste NOM] [--bloc N] [--silencieux]
                                          ce que le bouton Auto choisirait pour ce son
                                          (une ligne par fichier s'il y en a plusieurs)
  tambrel capture SORTIE.png [--entree (--input) FICHIER] [réglages]
                                          image de la fenêtre du greffon après avoir
                                          joué le fichier (la boucle de démo sinon)
  tambrel --version | --help

Réglages (dans leurs unités) :
)") + texteReglages() + R"(
Options de rendre :
  --bloc (--block) N    taille des blocs (512 ; 1…65536)
  --bypass              passe par le contournement de l'hôte
  --etat (--state) FICHIER
                        charge un état avant les réglages
  --sauver-etat (--save-state) FICHIER
                        écrit l'état après le rendu
  --piste (--track) NOM nom de piste transmis comme par l'hôte
  --auto                applique d'abord l'Auto (six secondes de son, --piste
                        compris), puis les réglages donnés
  --sans-compensation (--no-compensation)
                        garde la latence en tête du fichier
  --hote (--host) vst3|lv2 CHEMIN
                        passe par le greffon compilé au lieu du code lié
  --format wav|flac|aiff|w64|caf|rf64
                        format de SORTIE (sinon d'après son extension ; une
                        extension d'un autre format est refusée)
  --bits (--bit-depth) 16|24|32|32f
                        résolution de SORTIE : entiers de 16 bits (avec dither
                        TPDF), de 24 ou 32 bits, ou flottants de 32 bits ; par
                        défaut celle du format (FLAC : 16 ou 24 bits)
  --silencieux (--quiet)
                        rien que les erreurs et les avertissements : ni bilan,
                        ni ligne de progression (affichée sinon sur un terminal
                        quand le fichier dure plus de 10 s)
  --ecraser (--overwrite, -y)
                        remplace SORTIE si elle existe (sinon, sur un terminal,
                        tambrel demande ; ailleurs il refuse)

Toute option s'écrit aussi --option=valeur, et ne se donne qu'une fois ; « -- »
termine les options (pour un fichier dont le nom commence par « - »).

Entrée : WAV (PCM 8 à 32 bits, flottants, µ-law, A-law), RF64, W64, AIFF/AIFC,
FLAC, Ogg Vorbis, Opus, CAF, MP3 ; mono ou stéréo. Lue au fil du rendu.
ENTREE « - » (ou un tube) : l'entrée standard, en WAV, AIFF, W64, Ogg, Opus ou
MP3 ; FLAC, CAF et RF64 demandent un fichier, et --auto aussi.
Sortie, d'après l'extension : .wav WAV 32 bits flottants (RF64 au-delà de 4 Gio),
.flac FLAC 24 bits, .aif/.aiff AIFF 32 bits flottants, .w64, .caf, .rf64 32 bits
flottants (ou --bits) ; mêmes canaux et fréquence que l'entrée. SORTIE est un fichier : ni
« - » (la sortie standard porte le bilan), ni tube, ni périphérique ; /dev/null
est un essai à blanc (le rendu et son bilan, rien d'écrit). SORTIE et
l'état sont écrits sous des noms cachés (.NOM.XXXXXX), renommés quand tous deux
sont complets : un échec laisse les anciens. Un fichier remplacé garde ses
droits. Un état n'est écrit que sur rien ou sur un état de Tambrel.

Codes de retour : 0 fait, 1 échec (rien n'est remplacé), 2 ligne de commande
invalide, 130, 143 ou 129 interrompu par Ctrl-C, SIGTERM ou SIGHUP (le fichier
temporaire est effacé).
)";
    return texte;
}

namespace
{
// A relative path is taken from the current directory, and an absolute one is kept as it is. "-"
// has no special meaning here: it gives a file of that name.
juce::File fichier (const juce::String& chemin) { return juce::File::getCurrentWorkingDirectory().getChildFile (chemin); }

// An input: "-" is the standard input.
juce::File fichierLu (const juce::String& chemin) { return chemin == "-" ? entreeStandard() : fichier (chemin); }

// A file the command will write, checked before any work: "-" is refused
// (the output formats complete their header at the end, and the summary goes
// to the standard output), and so is what cannot be written as a file.
juce::File fichierEcrit (const juce::String& chemin, const juce::String& quoi)
{
    // Tested on the raw word, because once resolved by fichier() a "-" would look like an ordinary
    // file in the current directory.
    if (chemin == "-")
        throw ErreurUsage (quoi.toStdString()
                           + " « - » : tambrel n'écrit pas sur la sortie standard (le format complète son en-tête à la fin, "
                             "et le bilan s'y affiche) ; donnez un fichier");
    const auto f = fichier (chemin);
    verifierSortie (f);
    return f;
}

// A file the command writes must not be one it reads: that input would be
// lost. (A state may be loaded and saved back to the same file: it is read
// whole first.)
struct Role
{
    // Words that name the file's part in the error message, as in "SORTIE a.wav est le fichier
    // d'entrée a.wav".
    std::string quoi;
    juce::File fichier;
};

// Throws at the first of `autres` that memeFichier finds to be the written file. The list may also
// hold another output, as when the saved state is compared with SORTIE.
void verifierDistincts (const Role& ecrit, const std::vector<Role>& autres)
{
    for (const auto& autre : autres)
        if (memeFichier (ecrit.fichier, autre.fichier))
            throw ErreurUsage (ecrit.quoi + " " + nom (ecrit.fichier) + " est " + autre.quoi + " " + nom (autre.fichier)
                               + " : il serait écrasé, choisissez un autre nom");
}

// An audio output already there is replaced only when asked: --ecraser (-y),
// or yes to the question on a terminal (no by default), as ffmpeg asks.
// Without either, the command stops before any work.
void autoriserRemplacement (const juce::File& destination, const Arguments& a, std::ostream& avertissements)
{
    // The question concerns an ordinary file found behind the destination. When nothing is there
    // yet, or --ecraser is given, the function returns without printing.
    if (systeme::genre (cibleReelle (destination)) != systeme::Genre::ordinaire || a.drapeau ("ecraser"))
        return;
    // Both ends must be a terminal: the question is for the error output and the answer comes from
    // the standard input. With audio piped in, getline would otherwise swallow the start of the
    // sound.
    if (systeme::terminal (0) && systeme::terminal (2))
    {
        avertissements << "tambrel : " << nom (destination) << " existe déjà. Le remplacer ? [o/N] " << std::flush;
        std::string reponse;
        std::getline (std::cin, reponse);
        // Only the first character counts, so "o", "oui" and "Yes" all accept. A bare Enter or the
        // end of the input leaves `reponse` empty and falls through to the refusal.
        if (! reponse.empty() && std::string ("oOyY").find (reponse[0]) != std::string::npos)
            return;
        throw ErreurUsage (nom (destination) + " existe déjà et reste tel quel : rien n'a été écrit");
    }
    throw ErreurUsage ("SORTIE " + nom (destination) + " existe déjà : tambrel ne remplace un fichier audio que sur demande ("
                       + a.ecrit ("ecraser").toStdString() + ", ou -y)");
}

// What Auto hears of the file, with its progress line on a terminal.
Audio ecouter (const juce::File& source, int bloc, const Arguments& a, std::ostream& avertissements)
{
    // Lives until the return, because the callback given to lireEcoute holds it by reference.
    Progression progression (avertissements, "Écoute", Progression::terminal (avertissements), a.drapeau ("silencieux"));
    return lireEcoute (source, bloc, [&] (double faites, double total) { progression.avancer (faites, total); });
}

// For example 72000 frames at 48000 Hz give 1.5 seconds; 3 is the number of decimals asked of
// nombre(). The rate must not be zero.
juce::String secondes (juce::int64 cadres, double frequence)
{
    return nombre (static_cast<double> (cadres) / frequence, 3) + " s";
}

// A render as its command line asks for it, every argument checked and
// every output found writable before any work starts.
struct DemandeRendu
{
    // Kept whole, since the later steps still ask it for options that have no field here, such as
    // "piste", "auto" or "sauver-etat".
    Arguments a;
    // The identifiers are plain pointers, so the strings behind them must outlive the demand.
    std::vector<std::pair<const char*, float>> reglages;
    OptionsRendu opts;
    juce::File source, destination;
    bool aBlanc = false; // SORTIE is /dev/null: render and report, write nothing
    Ecriture ecriture;
    // The plug-in format as typed, then the path of the bundle; empty when the linked processor is
    // used.
    std::optional<std::pair<juce::String, juce::String>> hote;
    bool lv2 = false;
};

// Goes from the cheapest refusals to the question on the terminal, and opens no audio itself. The
// result is complete: the later steps add only what depends on the opened input or the loaded
// plug-in.
DemandeRendu verifierRendu (const juce::StringArray& mots, std::ostream& avertissements)
{
    // The three lists are the options that take a value, the flags, and the options that take two
    // values. IDS[pClip] sits with the flags because that setting is a switch, unlike the others
    // that optionsReglages() adds to the first list.
    const Arguments a (mots, optionsReglages ({ "bloc", "etat", "sauver-etat", "piste", "format", "bits" }),
                       { IDS[pClip], "bypass", "sans-compensation", "auto", "silencieux", "ecraser" }, { "hote" });
    if (a.positionnels().size() != 2)
        throw ErreurUsage ("rendre attend ENTREE SORTIE (deux fichiers audio)");
    const auto reglages = lireReglages (a);
    OptionsRendu opts;
    // 512 applies only when the option is absent; the bounds 1 and 65536 are passed along for a
    // given value.
    opts.bloc = a.entier ("bloc", 1, 65536).value_or (512);
    opts.contourne = a.drapeau ("bypass");
    opts.compenser = ! a.drapeau ("sans-compensation");

    const auto source = fichierLu (a.positionnels()[0]);
    const auto destination = fichier (a.positionnels()[1]);
    const Role entree { "le fichier d'entrée", source }, sortieAudio { "SORTIE", destination };
    // A SORTIE of "-" is passed over here and left to fichierEcrit below, which explains why it is
    // refused.
    if (a.positionnels()[1] != "-")
        verifierDistincts (sortieAudio, { entree });
    // The state would otherwise be read, then replaced by the rendered sound.
    if (const auto etat = a.option ("etat"))
        verifierDistincts (sortieAudio, { { "l'état chargé", fichier (*etat) } });
    // The saved state may fall neither on the input nor on SORTIE, since both outputs are renamed
    // into place at the end. The state loaded with --etat is left out of the list on purpose:
    // saving back to it is allowed.
    if (const auto etat = a.option ("sauver-etat"); etat && *etat != "-")
        verifierDistincts ({ a.ecrit ("sauver-etat").toStdString(), fichier (*etat) }, { entree, { "SORTIE", destination } });
    // /dev/null as SORTIE: a dry run, in the format --format names (WAV else).
    const bool aBlanc = cibleReelle (destination).getFullPathName() == "/dev/null";
    // A dry run writes no audio, so the device is not put through the check meant for real output
    // files.
    if (! aBlanc)
        fichierEcrit (a.positionnels()[1], "SORTIE");
    if (const auto etat = a.option ("sauver-etat"))
        verifierEtatEcrit (fichierEcrit (*etat, a.ecrit ("sauver-etat")), a.ecrit ("sauver-etat"));
    // /dev/null has no extension to name a format, so a dry run lends the path of a .wav; --format
    // and --bits still go through the same choice as in a real render.
    const auto ecriture = choisirEcriture (choisirFormat (aBlanc ? juce::File ("/essai.wav") : destination, a.option ("format")),
                                           a.option ("bits"), a.ecrit ("bits"));

    const auto hote = a.optionDouble ("hote");
    // The case of the format name is ignored, so "VST3" and "vst3" are the same;
    // construireProcesseur lowers it before loading.
    if (hote && ! hote->first.equalsIgnoreCase ("vst3") && ! hote->first.equalsIgnoreCase ("lv2"))
        throw ErreurUsage (a.ecrit ("hote").toStdString() + " " + hote->first.toStdString()
                           + " : format de greffon inconnu (vst3 ou lv2)");
    const bool lv2 = hote && hote->first.equalsIgnoreCase ("lv2");
    // With LV2 a track name has no use in the render itself, but Auto can still listen with it, so
    // the pair --auto --piste is let through.
    if (lv2 && a.option ("piste") && ! a.drapeau ("auto"))
        throw ErreurUsage (a.ecrit ("piste").toStdString()
                           + " : LV2 ne transmet pas de nom de piste au greffon (le code lié et --hote vst3 le font)");
    // Last, once the line is known to be right: the question, if any.
    if (! aBlanc)
        autoriserRemplacement (destination, a, avertissements);
    return { a, reglages, opts, source, destination, aBlanc, ecriture, hote, lv2 };
}

// The processor the render goes through (the linked one, or the bundle given),
// with the state, Auto's choice, the settings and the track name applied in
// that order.
std::unique_ptr<juce::AudioProcessor> construireProcesseur (const DemandeRendu& d, LecteurAudio& lecteur, std::ostream& sortie,
                                                            std::ostream& avertissements)
{
    // `lecteur` is already open but unread: only its rate and whether it can be reread matter
    // here, so the render later starts from the first frame.
    const auto& a = d.a;
    // Auto reads the source by its path, apart from `lecteur`. On a pipe the frames it heard would
    // be missing from the render.
    if (a.drapeau ("auto") && ! lecteur.relisible())
        throw ErreurUsage ("--auto écoute l'entrée avant de la rendre, ce qu'un tube ou l'entrée standard ne permet pas : "
                           "donnez le chemin d'un fichier");
    std::unique_ptr<juce::AudioProcessor> p;
    if (d.hote)
    {
        // The plug-in is loaded for the input's own rate and the block size of the render, which
        // is why the input has to be opened first.
        auto greffon = chargerGreffon (d.hote->first.toLowerCase(), fichier (d.hote->second), lecteur.frequence(), d.opts.bloc);
        // Can be told only from the loaded instance, so this one usage error comes later than
        // those of verifierRendu.
        if (d.opts.contourne && greffon.instance->getBypassParameter() == nullptr)
            throw ErreurUsage ("--bypass : ce greffon n'offre pas de contournement à l'hôte");
        sortie << "greffon chargé : " << greffon.origine << "\n";
        if (! greffon.avis.empty())
            avertissements << "tambrel : attention, la bibliothèque LV2 signale des erreurs en lisant les bundles voisins : "
                           << greffon.avis << "\n";
        // Ownership passes to `p`; greffon.instance is empty from here on and must not be used
        // again.
        p = std::move (greffon.instance);
    }
    else
        p = std::make_unique<TambrelProcessor> (TambrelProcessor::Lien::coupe);

    // The steps from here on write the same parameters, and the last one wins. If the state sets a
    // value to 2, Auto to 3 and the command line to 4, the render uses 4; swapping the steps would
    // let Auto undo an explicit setting.
    if (const auto etat = a.option ("etat"))
        appliquerEtat (*p, lireEtat (fichier (*etat), &avertissements));
    if (a.drapeau ("auto"))
    {
        // Auto listens with the same block size as the render. Its track name comes from --piste
        // directly, as the processor is told the name only further down.
        const auto analyse = analyser (ecouter (d.source, d.opts.bloc, a, avertissements), d.opts.bloc,
                                       a.option ("piste").value_or (""));
        for (const auto& [id, valeur] : analyse.resultat.valeurs)
            reglerParametre (*p, id.c_str(), valeur);
        sortie << "Auto : " << analyse.resultat.resume << "\n";
        // Reached for LV2 only together with --auto, since verifierRendu has refused --piste
        // without it.
        if (d.lv2 && a.option ("piste"))
            avertissements << "tambrel : " << a.ecrit ("piste")
                           << " sert à l'Auto seulement : LV2 ne transmet pas de nom de piste au greffon\n";
    }
    // Only the settings given on the line are in the list, so the others keep what the state or
    // Auto left.
    for (const auto& [id, valeur] : d.reglages)
        reglerParametre (*p, id, valeur);
    if (const auto piste = a.option ("piste"); piste && ! d.lv2)
    {
        juce::AudioProcessor::TrackProperties proprietes;
        proprietes.name = *piste;
        p->updateTrackProperties (proprietes);
    }
    return p;
}

struct RenduFait
{
    BilanRendu bilan;
    // Stays false in a dry run, as does the list below stay empty: no writer exists there to
    // report either.
    bool ecrete = false; // the output's word length clipped it
    std::vector<std::string> perdues; // the input's metadata the output could not hold
};

// The render itself with its progress line, and the state when asked: both
// written under temporary names, both renamed once both are complete.
RenduFait rendreFichier (const DemandeRendu& d, LecteurAudio& lecteur, juce::AudioProcessor& p, std::ostream& avertissements)
{
    // The callbacks below hold `lecteur` and `progression` by reference, so `flux` and `opts` must
    // not be kept beyond this call.
    SourceRendu flux;
    flux.canaux = lecteur.canaux();
    flux.frequence = lecteur.frequence();
    // May be 0, when the length is unknown or the input is a pipe.
    flux.longueurPrevue = lecteur.longueur();
    flux.lire = [&] (juce::AudioBuffer<float>& b, int debut, int n) { return lecteur.lire (b, debut, n); };
    Progression progression (avertissements, "Rendu", Progression::terminal (avertissements), d.a.drapeau ("silencieux"));
    const double duree = static_cast<double> (lecteur.longueur()) / lecteur.frequence();
    // A copy, because the demand is const and the progress callback belongs to this render. A
    // fraction of 0.25 in a 12 s file is shown as 3 s out of 12; with an unknown length `duree` is
    // 0.
    auto opts = d.opts;
    opts.progres = [&] (double fraction) { progression.avancer (fraction * duree, duree); };

    RenduFait fait;
    // Holds every file of this render until valider(). An exception before that call leaves the
    // final names untouched.
    Remplacements sorties;
    if (d.aBlanc)
    {
        // The sink throws the blocks away, but the processor runs in full, so latency and peaks
        // are those of a real render.
        fait.bilan = rendre (
            p, flux, [] (const juce::AudioBuffer<float>&, int, int) {}, opts);
        // Tested after the render, because only reading shows what is there: the announced length
        // may be absent or too high.
        if (fait.bilan.echantillons == 0)
            throw Erreur (nom (d.source) + " ne contient aucun échantillon : rien à rendre");
    }
    else
        sorties.preparer (d.destination, [&] (const juce::File& temporaire) {
            // Rate and channel count come from the input, so nothing is resampled or mixed. The
            // metadata has to be handed over now, as it is written with the header.
            EcrivainAudio ecrivain (temporaire, d.ecriture, lecteur.canaux(), lecteur.frequence(), lecteur.metadonnees());

            fait.bilan = rendre (
                p, flux, [&] (const juce::AudioBuffer<float>& b, int debut, int n) { ecrivain.ecrire (b, debut, n); }, opts);
            // Nothing read: no file to show for it, the old one stays.
            if (fait.bilan.echantillons == 0)
                throw Erreur (nom (d.source) + " ne contient aucun échantillon"
                              + (lecteur.longueurAnnoncee() == 0 ? " (son en-tête n'en annonce aucun)" : "")
                              + (lecteur.erreur().empty() ? "" : " lisible (libsndfile : " + lecteur.erreur() + ")")
                              + " : rien à rendre, aucun fichier écrit");
            // Must come before perdues(), which is known only once the file has been read back. A
            // failure here throws while the file still has its temporary name, so the old SORTIE
            // survives.
            ecrivain.fermer();
            fait.ecrete = ecrivain.ecrete();
            fait.perdues = ecrivain.perdues();
        });
    // The progress line shares its stream with the warnings, so it is cleared before rapporter
    // prints.
    progression.effacer();
    if (const auto etat = d.a.option ("sauver-etat"))
    {
        // Taken after the render, from the processor that played it. The callback borrows
        // `octets`, which ends with this block, so it has to run inside preparer and not at
        // valider().
        const auto octets = etatDe (p);
        sorties.preparer (fichier (*etat),
                          [&] (const juce::File& temporaire) { ecrireOctets (temporaire, octets.getData(), octets.getSize()); });
    }
    // The single point where the sound and the state take their names. Anything that can fail
    // while producing them belongs above it.
    sorties.valider();
    return fait;
}

// The summary on `sortie`; a truncated input, a read error or a clipped
// output on `avertissements`.
void rapporter (const DemandeRendu& d, const LecteurAudio& lecteur, const RenduFait& fait, std::ostream& sortie,
                std::ostream& avertissements)
{
    const auto& bilan = fait.bilan;
    // The latency is also given in milliseconds: 96 samples at 48000 Hz make 1000 × 96 / 48000 = 2
    // ms.
    sortie << "latence " << compte (bilan.latence, "échantillon") << " ("
           << nombre (1000.0 * bilan.latence / lecteur.frequence(), 2) << " ms)" << (d.opts.compenser ? ", compensée" : "")
           << "\n"
           << "crête entrée " << dbfs (bilan.picEntree) << ", sortie " << dbfs (bilan.picSortie) << "\n"
           << (d.aBlanc ? "essai à blanc, rien n'est écrit : " + d.destination.getFullPathName().toStdString()
                        : d.ecriture.description() + " : " + d.destination.getFullPathName().toStdString())
           << "\n";

    const auto annoncee = lecteur.longueurAnnoncee();
    const auto present = secondes (bilan.echantillons, lecteur.frequence()) + " (" + compte (bilan.echantillons, "échantillon")
                         + ")";
    // Already carries its leading space and parentheses, so it can be appended to either warning,
    // and it is empty when reading ended normally.
    const auto raison = lecteur.erreur().empty() ? std::string() : " (" + lecteur.erreur() + ")";
    // A header announcing 480000 frames at 48000 Hz with 240000 read gives 10 s against 5 s.
    // Truncation comes first; a read error alone is reported only when the count does not fall
    // short or no length was announced.
    if (annoncee && *annoncee > bilan.echantillons)
        avertissements << "tambrel : attention, " << nom (d.source) << " est tronqué : l'en-tête annonce "
                       << secondes (*annoncee, lecteur.frequence()) << ", le fichier n'en contient que " << present
                       << " ; rendu de ce qui est là" << raison << "\n";
    else if (! raison.empty())
        avertissements << "tambrel : attention, la lecture de " << nom (d.source) << " s'arrête sur une erreur après " << present
                       << " ; rendu de ce qui a été lu" << raison << "\n";
    if (! fait.perdues.empty())
    {
        std::string liste;
        for (const auto& p : fait.perdues)
            liste += (liste.empty() ? "" : ", ") + p;
        avertissements << "tambrel : attention, le " << d.ecriture.description() << " ne garde pas de l'entrée : " << liste
                       << "\n";
    }
    // The advice depends on the format: one that can hold floats is pointed to --bits 32f, while
    // one that cannot is answered with the names of those that can.
    if (fait.ecrete)
        avertissements << "tambrel : attention, la sortie dépasse 0 dBFS et le " << d.ecriture.description() << " l'écrête"
                       << (d.ecriture.format->flottants ? " (--bits 32f garde tout)"
                                                        : " (WAV, AIFF, W64, CAF et RF64 en flottants gardent tout)")
                       << "\n";
}
} // namespace

// The line is checked before the input is opened, and the processor is built before any output is
// prepared. Only success returns; a failure leaves as an exception.
int commandeRendre (const juce::StringArray& mots, std::ostream& sortie, std::ostream& avertissements)
{
    const auto demande = verifierRendu (mots, avertissements);
    LecteurAudio lecteur (demande.source);
    // Takes what --silencieux hides while the processor is built; `tu` below does the same for the
    // summary. `avertissements` is passed on unchanged, so warnings still appear.
    std::ostringstream muet;
    auto& annonces = demande.a.drapeau ("silencieux") ? static_cast<std::ostream&> (muet) : sortie;
    const auto p = construireProcesseur (demande, lecteur, annonces, avertissements);
    const auto fait = rendreFichier (demande, lecteur, *p, avertissements);
    // --silencieux: errors and warnings only, as sox -q.
    std::ostringstream tu;
    rapporter (demande, lecteur, fait, demande.a.drapeau ("silencieux") ? tu : sortie, avertissements);
    return 0;
}

int commandeDemo (const juce::StringArray& mots, std::ostream& sortie)
{
    const Arguments a (mots, {}, {});
    if (a.positionnels().size() > 1)
        throw ErreurUsage ("demo attend au plus un DOSSIER");
    // Without an argument the folder is tambrel-demo in the current directory.
    const auto dossier = fichier (a.positionnels().isEmpty() ? "tambrel-demo" : a.positionnels()[0]);
    for (const auto& ligne : demo (dossier))
        sortie << ligne << "\n";
    sortie << "fichiers dans " << dossier.getFullPathName() << " (réglages de chacun : " << fichierReglagesDemo << ")\n";
    return 0;
}

// Two uses share one processor: with --ecrire the settings go into it and out to a file, without
// it a file is loaded into it. Either way the values printed are read back from the processor.
int commandeEtat (const juce::StringArray& mots, std::ostream& sortie, std::ostream& avertissements)
{
    const Arguments a (mots, optionsReglages ({ "ecrire" }), { IDS[pClip] });
    // Starts from its default values, so --ecrire with no settings stores those.
    TambrelProcessor p (TambrelProcessor::Lien::coupe);
    if (const auto cible = a.option ("ecrire"))
    {
        if (! a.positionnels().isEmpty())
            throw ErreurUsage ("etat --ecrire FICHIER n'attend rien d'autre que des réglages");
        const auto reglages = lireReglages (a);
        const auto destination = fichierEcrit (*cible, a.ecrit ("ecrire"));
        // Runs before the write, so a file that may not be replaced stops the command with nothing
        // changed.
        verifierEtatEcrit (destination, a.ecrit ("ecrire"));
        for (const auto& [id, valeur] : reglages)
            reglerParametre (p, id, valeur);
        ecrireEtat (destination, etatDe (p));
    }
    else
    {
        if (a.positionnels().size() != 1)
            throw ErreurUsage ("etat attend un FICHIER");
        // Settings have no effect when a state is only shown, so they are refused rather than
        // ignored.
        for (const auto& id : optionsReglages())
            if (a.option (id))
                throw ErreurUsage ("réglages sans --ecrire : rien à écrire");
        // The switch is not among the options with a value, so the loop above cannot see it.
        if (a.bascule (IDS[pClip]))
            throw ErreurUsage ("réglages sans --ecrire : rien à écrire");
        appliquerEtat (p, lireEtat (fichier (a.positionnels()[0]), &avertissements));
    }
    sortie << decrire (p);
    return 0;
}

// One file gets the full report and lets its error reach the caller; several get one line each,
// with failures counted.
int commandeAuto (const juce::StringArray& mots, std::ostream& sortie, std::ostream& avertissements)
{
    const Arguments a (mots, { "piste", "bloc" }, { "silencieux" });
    const auto& entrees = a.positionnels();
    if (entrees.isEmpty())
        throw ErreurUsage ("auto attend ENTREE (un fichier ou plusieurs)");
    const int bloc = a.entier ("bloc", 1, 65536).value_or (512);
    // Every file is analysed on its own with the same block size and track name, and "-" stands
    // for the standard input.
    auto choisir = [&] (const juce::String& chemin) {
        return analyser (ecouter (fichierLu (chemin), bloc, a, avertissements), bloc, a.option ("piste").value_or (""));
    };

    if (entrees.size() == 1)
    {
        const auto analyse = choisir (entrees[0]);
        // The chosen values pass through a processor so that decrire can print them as the etat
        // command does.
        TambrelProcessor p (TambrelProcessor::Lien::coupe);
        for (const auto& [id, valeur] : analyse.resultat.valeurs)
            reglerParametre (p, id.c_str(), valeur);
        sortie << "profil    " << autopunch::libelle (analyse.choix->profil) << "\n"
               << decrire (p) << analyse.resultat.resume << "\n";
        return 0;
    }

    // Several files: one line each, and a failure does not stop the others.
    int echecs = 0;
    for (const auto& chemin : entrees)
    {
        try
        {
            // Worked out before anything is printed, so a file that fails leaves no half line on
            // `sortie`.
            const auto resume = choisir (chemin).resultat.resume;
            // The flush keeps results and errors in the order of the files when both streams end
            // on the same terminal.
            sortie << chemin << " : " << resume << std::endl;
        }
        catch (const Erreur& e)
        {
            // Only Erreur is caught here; an exception of another kind still ends the whole
            // command.
            avertissements << "tambrel : " << chemin << " : " << e.what() << std::endl;
            ++echecs;
        }
    }
    // With three files of which one fails, two results are printed and the code is 1.
    return echecs == 0 ? 0 : 1;
}

int commandeCapture (const juce::StringArray& mots, std::ostream& sortie)
{
    const Arguments a (mots, optionsReglages ({ "entree" }), { IDS[pClip] });
    if (a.positionnels().size() != 1)
        throw ErreurUsage ("capture attend SORTIE.png");
    const auto destination = fichier (a.positionnels()[0]);
    if (! destination.hasFileExtension ("png"))
        throw ErreurUsage ("capture écrit une image PNG : SORTIE.png attendu");
    const auto reglages = lireReglages (a);
    if (const auto entree = a.option ("entree"))
        verifierDistincts ({ "SORTIE", destination }, { { "le fichier d'entrée", fichier (*entree) } });
    // Called for its checks alone, before the sound is read and played; `destination` already
    // holds the path.
    fichierEcrit (a.positionnels()[0], "SORTIE");
    // Without --entree the demo drum loop is played, so the display has something to show.
    const auto entree = a.option ("entree") ? lireAudio (fichier (*a.option ("entree"))) : boucleBatterie();

    TambrelProcessor p (TambrelProcessor::Lien::coupe);
    // The settings must be in place before capturer, which plays the sound through the processor
    // and then draws it.
    for (const auto& [id, valeur] : reglages)
        reglerParametre (p, id, valeur);
    const auto image = capturer (p, entree);
    // autoriserRemplacement is not called in this command, so a picture already there raises no
    // question.
    ecrirePng (destination, image);
    sortie << "fenêtre " << image.getWidth() << " × " << image.getHeight() << " : " << destination.getFullPathName() << "\n";
    return 0;
}

} // namespace tambrel::outil
