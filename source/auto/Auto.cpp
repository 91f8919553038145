/*
 * Records up to six seconds of audible input, has a worker thread analyse a copy, then writes the
 * resulting values to the parameters and keeps the previous ones for undoing. demarrer arms the
 * capture, ecouter fills it block by block, and a 100 ms timer ends the listening, launches the
 * worker and collects its result. etat goes from Ecoute to Calcul, then to Applique or Echec.
 * During Calcul the worker owns copie and the result fields until it raises resultatPret.
 */
#include "auto/Auto.h"

#include "commun/Ecriture.h"

#include <cmath>

namespace velmoro::autoreglage
{

namespace
{
// These reasons start in lower case and carry no full stop because echouer wraps them as "Auto :
// ... .".
const char* const pasPret = "le plugin n'est pas encore prêt : relance la lecture";
const char* const rienEntendu = "je n'ai rien entendu : lance la lecture d'un passage où ta piste joue, puis clique sur Auto";
const char* const calculEchoue = "le calcul a échoué";

using texte::utf8;
} // namespace

int Auto::capaciteEcoute (double sampleRate) noexcept { return static_cast<int> (std::ceil (6.0 * sampleRate)); }

// At 48 kHz this is 96000 frames, against a capacity of 288000.
int Auto::minimumEcoute (double sampleRate) noexcept { return static_cast<int> (2.0 * sampleRate); }

bool Auto::sonore (const juce::AudioBuffer<float>& bloc, int debut, int n) noexcept
{
    float pic = 0.0f;
    for (int c = 0; c < bloc.getNumChannels(); ++c)
        pic = std::max (pic, bloc.getMagnitude (c, debut, n));
    // One sample at -60 dBFS in one channel is enough to keep the whole block.
    return pic >= 0.001f;
}

Auto::~Auto()
{
    annule = true;
    stopTimer();
    // The worker captures this, so the members must outlive it; destroying a joinable std::thread
    // would also terminate the process.
    if (fil.joinable())
        fil.join();
}

void Auto::preparer (double sampleRate, int canauxEntree)
{
    const std::lock_guard<std::mutex> l (verrou);
    const int canaux = canauxEntree >= 2 ? 2 : 1;
    const int capacite = capaciteEcoute (sampleRate);
    const bool forme = canaux != capture.getNumChannels() || capacite != capture.getNumSamples();
    // Preparing again with the same rate and shape keeps the recording and any listening in
    // progress.
    if (std::abs (sampleRate - frequence) <= 0.5 && ! forme)
        return;
    enEcoute = false;
    if (forme)
        capture.setSize (canaux, std::max (0, capacite));
    frequence = sampleRate;
    position = 0;
}

void Auto::ecouter (const juce::AudioBuffer<float>& bloc) noexcept
{
    if (! enEcoute.load())
        return;
    const int canauxBloc = bloc.getNumChannels(), n = bloc.getNumSamples();
    const int capacite = capture.getNumSamples();
    const int pos = position.load (std::memory_order_acquire);
    if (canauxBloc == 0 || n == 0 || capacite - pos < 1 || bloc.hasBeenCleared())
        return;

    // Silent blocks are not recorded: six seconds of sound, not of pauses.
    if (! sonore (bloc, 0, n))
        return;

    // The last block is cut to fit: at 48 kHz, 562 blocks of 512 fill 287744 frames, so the next
    // gives only 256.
    const int copie_ = std::min (capacite - pos, n);
    // A mono block feeds both channels of a stereo capture, its last channel being repeated.
    for (int c = 0; c < capture.getNumChannels(); ++c)
        capture.copyFrom (c, pos, bloc, std::min (c, canauxBloc - 1), 0, copie_);
    // Published after the samples, so that a reader acquiring this position sees them written.
    position.store (pos + copie_, std::memory_order_release);
    if (pos + copie_ >= capacite)
        enEcoute = false;
}

void Auto::demarrer()
{
    // While the worker computes, its copy and its result are not ours to touch.
    if (etat == Calcul)
        return;
    if (capture.getNumSamples() == 0 || ! analyse)
    {
        echouer (utf8 (pasPret));
        return;
    }
    position = 0;
    {
        const std::lock_guard<std::mutex> l (verrou);
        message.clear();
    }
    debut = juce::Time::getMillisecondCounterHiRes();
    etat = Ecoute;
    enEcoute = true;
    startTimer (100);
}

void Auto::arreter()
{
    if (etat == Calcul)
        return;
    enEcoute = false;
    etat = Repos;
    stopTimer();
    const std::lock_guard<std::mutex> l (verrou);
    message = utf8 ("Auto arrêté.");
}

void Auto::retablir()
{
    if (etat == Calcul)
        return;
    // Emptied afterwards, so a second call changes no parameter.
    poser (avant);
    avant.clear();
    etat = Repos;
    const std::lock_guard<std::mutex> l (verrou);
    message = utf8 ("Réglages d'avant l'Auto remis.");
}

void Auto::poser (const Valeurs& liste)
{
    if (parametres == nullptr)
        return;
    for (const auto& [id, valeur] : liste)
    {
        auto* p = parametres->getParameter (utf8 (id.c_str()));
        if (p == nullptr)
            continue;
        const auto& plage = p->getNormalisableRange();
        p->beginChangeGesture();
        // Values are in the parameter's own units: 130 on a 0 to 100 range is clamped to 100, then
        // sent as 1.0.
        p->setValueNotifyingHost (p->convertTo0to1 (juce::jlimit (plage.start, plage.end, valeur)));
        p->endChangeGesture();
    }
}

void Auto::echouer (const juce::String& raison)
{
    enEcoute = false;
    {
        const std::lock_guard<std::mutex> l (verrou);
        message = "Auto : " + raison + ".";
    }
    etat = Echec;
    stopTimer();
}

float Auto::progression() const noexcept
{
    const int capacite = capture.getNumSamples();
    return capacite == 0 ? 0.0f : static_cast<float> (position.load()) / static_cast<float> (capacite);
}

juce::String Auto::lireMessage() const
{
    const std::lock_guard<std::mutex> l (verrou);
    return message;
}

void Auto::timerCallback()
{
    if (etat == Ecoute)
    {
        const int pos = position.load (std::memory_order_acquire);
        // Listening ends when the capture is full or the time limit has passed, whichever comes
        // first.
        if (pos < capture.getNumSamples() && juce::Time::getMillisecondCounterHiRes() - debut < limiteEcouteMs)
            return;
        enEcoute = false;
        if (pos < minimumEcoute (frequence))
        {
            echouer (utf8 (rienEntendu));
            return;
        }
        // Set before launching: if no thread starts, lancerCalcul sets Echec, which a later
        // assignment would overwrite.
        etat = Calcul;
        lancerCalcul (pos);
    }
    else if (etat == Calcul)
    {
        if (! resultatPret)
            return;
        if (fil.joinable())
            fil.join();
        resultatPret = false;
        if (! messageErreur.empty())
        {
            echouer (utf8 (messageErreur.c_str()));
            return;
        }
        // The current values must be read before poser replaces them; a failed analysis returns
        // earlier and leaves the previous undo list intact.
        avant.clear();
        if (parametres != nullptr)
            for (const auto& [id, valeur] : valeurs)
                if (auto* p = parametres->getParameter (utf8 (id.c_str())))
                    avant.emplace_back (id, p->convertFrom0to1 (p->getValue()));
        poser (valeurs);
        {
            const std::lock_guard<std::mutex> l (verrou);
            message = utf8 (resume.c_str());
        }
        etat = Applique;
        stopTimer();
    }
    else
        stopTimer();
}

void Auto::lancerCalcul (int nombre)
{
    // Only the recorded frames are copied, reusing the existing allocation when it is large
    // enough.
    copie.setSize (capture.getNumChannels(), nombre, false, false, true);
    for (int c = 0; c < capture.getNumChannels(); ++c)
        copie.copyFrom (c, 0, capture, c, 0, nombre);
    if (fil.joinable())
        fil.join();

    try
    {
        // The rate is captured by value, so the analysis keeps the one in force at launch.
        fil = std::thread ([this, fs = frequence] {
            Resultat r;
            try
            {
                if (! analyse)
                    throw std::runtime_error ("no analysis");
                r = analyse (copie, fs);
            }
            catch (...)
            {
                // An exception leaving the thread function would end the process, so it becomes an
                // error message that timerCallback reports.
                r = Resultat { {}, {}, calculEchoue };
            }
            valeurs = std::move (r.valeurs);
            resume = std::move (r.resume);
            messageErreur = std::move (r.messageErreur);
            // Raised last, since timerCallback takes it to mean that the three result fields are
            // complete.
            resultatPret = true;
        });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: end the attempt rather than wait in Calcul for ever.
        echouer (utf8 (calculEchoue));
    }
}

} // namespace velmoro::autoreglage
