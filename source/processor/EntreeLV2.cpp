// The LV2 bundle's entry point, in front of JUCE's (built as
// juce_lv2_descriptor). JUCE 7.0.5's LV2 side leaves three things to us:
// - it reports a parameter's value (patch:Set) only when the value changes, and
//   never answers patch:Get, so a host that did not set a value itself shows
//   nothing for it. Every value goes out after instantiation, after each state
//   restore (host session, host preset) and whenever the host asks;
// - it refuses to start when a host declares an integer option as 8 bytes long
//   (Audacity 3.2 passes the block lengths that way); such an option is read by
//   its declared size and handed on as the 4-byte integer it names;
// - the build's description writer creates an instance to read its parameters:
//   that one stays off the link;
// - the editor reaches the plug-in through the host's instance-access handle,
//   which is ours: JUCE's editor gets JUCE's handle behind it.
// The entry point adds no lock and no allocation to run().

#include "ids/Ids.h"
#include "processor/TambrelProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" const LV2_Descriptor* juce_lv2_descriptor (uint32_t index);
extern "C" const LV2UI_Descriptor* juce_lv2ui_descriptor (uint32_t index);

namespace
{
constexpr const char* rappelJuce = "https://lv2-extensions.juce.com/turtle_recall";

// JUCE's port order: the audio inputs and outputs, then its event input and output.
constexpr uint32_t portEntree = 4, portSortie = 5;

const LV2_Descriptor& juce() { return *juce_lv2_descriptor (0); }

struct Instance
{
    LV2_Handle juce = nullptr;
    TambrelProcessor* processeur = nullptr;
    const LV2_Atom_Sequence* entree = nullptr;
    LV2_Atom_Sequence* sortie = nullptr;
    std::atomic<bool> toutRapporter { true }; // the first run reports every value
    LV2_URID atomFloat = 0, atomObject = 0, atomUrid = 0, patchGet = 0, patchSet = 0, patchProperty = 0, patchValue = 0;
    std::array<LV2_URID, tambrel::IDS.size()> proprietes {};
    std::array<juce::RangedAudioParameter*, tambrel::IDS.size()> parametres {};
};

// The data of the host's feature named `uri`, or nullptr.
void* donneesDe (const LV2_Feature* const* fonctions, const char* uri)
{
    for (auto* const* f = fonctions; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}

// The host's features, the one named as `remplacante` in its place.
std::vector<const LV2_Feature*> avecRemplacee (const LV2_Feature* const* recues, const LV2_Feature* remplacante)
{
    std::vector<const LV2_Feature*> r;
    for (auto* const* f = recues; f != nullptr && *f != nullptr; ++f)
        r.push_back (std::strcmp ((*f)->URI, remplacante->URI) == 0 ? remplacante : *f);
    r.push_back (nullptr);
    return r;
}

// Block lengths and the like: an integer option declared 8 bytes long holds a
// 64-bit integer; JUCE reads an atom:Int of 4 bytes only.
struct OptionsRecues
{
    std::vector<LV2_Options_Option> options;
    std::vector<int32_t> entiers;
    LV2_Feature fonction { LV2_OPTIONS__options, nullptr };
    std::vector<const LV2_Feature*> fonctions;

    OptionsRecues (const LV2_Feature* const* recues, LV2_URID_Map* carte)
    {
        const auto* donnees = static_cast<const LV2_Options_Option*> (donneesDe (recues, LV2_OPTIONS__options));
        const LV2_URID entier = carte != nullptr ? carte->map (carte->handle, LV2_ATOM__Int) : 0;
        size_t n = 0;
        while (donnees != nullptr && donnees[n].key != 0)
            ++n;
        entiers.reserve (n); // the options point into it: no reallocation
        for (size_t i = 0; i < n; ++i)
        {
            auto o = donnees[i];
            if (entier != 0 && o.type == entier && o.size == sizeof (int64_t) && o.value != nullptr)
            {
                int64_t v = 0;
                std::memcpy (&v, o.value, sizeof v);
                entiers.push_back (static_cast<int32_t> (v));
                o.size = sizeof (int32_t);
                o.value = &entiers.back();
            }
            options.push_back (o);
        }
        options.push_back ({});
        fonction.data = options.data();
        fonctions = avecRemplacee (recues, &fonction);
    }
};

// A sequence's events in order (lv2/atom/util.h does the same, with macros
// our warnings reject).
uint32_t arrondi8 (uint32_t n) noexcept { return (n + 7u) & ~7u; }

template <typename Fonction>
void pourChaqueEvenement (const LV2_Atom_Sequence& sequence, Fonction&& f)
{
    const auto* corps = reinterpret_cast<const uint8_t*> (&sequence.body);
    for (uint32_t p = sizeof (LV2_Atom_Sequence_Body); p + sizeof (LV2_Atom_Event) <= sequence.atom.size;)
    {
        const auto& e = *reinterpret_cast<const LV2_Atom_Event*> (corps + p);
        f (e);
        p += arrondi8 (static_cast<uint32_t> (sizeof (LV2_Atom_Event)) + e.body.size);
    }
}

LV2_URID_Map* carteDe (const LV2_Feature* const* fonctions)
{
    return static_cast<LV2_URID_Map*> (donneesDe (fonctions, LV2_URID__map));
}

LV2_Handle instancier (const LV2_Descriptor*, double frequence, const char* bundle, const LV2_Feature* const* fonctions)
{
    auto* carte = carteDe (fonctions);
    if (carte == nullptr)
        return nullptr;
    OptionsRecues recues (fonctions, carte);
    TambrelProcessor::dernierCree = nullptr;
    LV2_Handle h = juce().instantiate (&juce(), frequence, bundle, recues.fonctions.data());
    if (h == nullptr || TambrelProcessor::dernierCree == nullptr)
    {
        if (h != nullptr)
            juce().cleanup (h);
        return nullptr;
    }

    auto* i = new Instance;
    i->juce = h;
    i->processeur = TambrelProcessor::dernierCree;
    auto uri = [&] (const char* u) { return carte->map (carte->handle, u); };
    i->atomFloat = uri (LV2_ATOM__Float);
    i->atomObject = uri (LV2_ATOM__Object);
    i->atomUrid = uri (LV2_ATOM__URID);
    i->patchGet = uri (LV2_PATCH__Get);
    i->patchSet = uri (LV2_PATCH__Set);
    i->patchProperty = uri (LV2_PATCH__property);
    i->patchValue = uri (LV2_PATCH__value);
    for (size_t k = 0; k < tambrel::IDS.size(); ++k)
    {
        // The properties as JUCE names them in the bundle: the plug-in's URI, ':', the ID.
        i->proprietes[k] = uri ((std::string (JucePlugin_LV2URI) + ":" + tambrel::IDS[k]).c_str());
        i->parametres[k] = i->processeur->parametres.getParameter (tambrel::IDS[k]);
    }
    return i;
}

void connecter (LV2_Handle h, uint32_t port, void* donnees)
{
    auto* i = static_cast<Instance*> (h);
    if (port == portEntree)
        i->entree = static_cast<const LV2_Atom_Sequence*> (donnees);
    else if (port == portSortie)
        i->sortie = static_cast<LV2_Atom_Sequence*> (donnees);
    juce().connect_port (i->juce, port, donnees);
}

bool demandeLesValeurs (const Instance& i)
{
    bool demande = false;
    if (i.entree != nullptr)
        pourChaqueEvenement (*i.entree, [&] (const LV2_Atom_Event& e) {
            demande = demande
                      || (e.body.type == i.atomObject && e.body.size >= sizeof (LV2_Atom_Object_Body)
                          && reinterpret_cast<const LV2_Atom_Object&> (e.body).body.otype == i.patchGet);
        });
    return demande;
}

// One patch:Set as JUCE writes it: the property, then the plain value as a float.
struct ValeurRapportee
{
    LV2_Atom_Event evenement; // its time, then the object's atom header
    LV2_Atom_Object_Body objet;
    LV2_Atom_Property_Body clePropriete;
    LV2_URID propriete;
    uint32_t bourrage1;
    LV2_Atom_Property_Body cleValeur;
    float valeur;
    uint32_t bourrage2;
};
static_assert (sizeof (ValeurRapportee) == 72, "an event of 72 bytes, each property padded to 8");

// Every value, after what JUCE wrote. `capacite` is what the host gave the
// output before JUCE wrote: what does not fit waits for the next run.
void rapporter (Instance& i, uint32_t capacite)
{
    if (i.sortie == nullptr || capacite <= sizeof (LV2_Atom))
        return;
    int64_t derniere = 0; // events in time order: after JUCE's last one
    pourChaqueEvenement (*i.sortie, [&] (const LV2_Atom_Event& e) { derniere = e.time.frames; });
    const uint32_t place = capacite - static_cast<uint32_t> (sizeof (LV2_Atom)); // the sequence's body
    for (size_t k = 0; k < i.proprietes.size(); ++k)
    {
        const auto* p = i.parametres[k];
        ValeurRapportee v {};
        v.evenement.time.frames = derniere;
        v.evenement.body = { static_cast<uint32_t> (sizeof v - sizeof (LV2_Atom_Event)), i.atomObject };
        v.objet = { 0, i.patchSet };
        v.clePropriete = { i.patchProperty, 0, { sizeof (LV2_URID), i.atomUrid } };
        v.propriete = i.proprietes[k];
        v.cleValeur = { i.patchValue, 0, { sizeof (float), i.atomFloat } };
        v.valeur = p->convertFrom0to1 (p->getValue());
        const uint32_t fin = arrondi8 (i.sortie->atom.size);
        if (fin + sizeof v > place)
            return;
        std::memcpy (reinterpret_cast<uint8_t*> (&i.sortie->body) + fin, &v, sizeof v);
        i.sortie->atom.size = fin + static_cast<uint32_t> (sizeof v);
    }
    i.toutRapporter.store (false, std::memory_order_relaxed);
}

void executer (LV2_Handle h, uint32_t n)
{
    auto* i = static_cast<Instance*> (h);
    const uint32_t capacite = i->sortie != nullptr ? i->sortie->atom.size : 0;
    if (demandeLesValeurs (*i))
        i->toutRapporter.store (true, std::memory_order_relaxed);
    juce().run (i->juce, n);
    if (i->toutRapporter.load (std::memory_order_relaxed))
        rapporter (*i, capacite);
}

void activer (LV2_Handle h) { juce().activate (static_cast<Instance*> (h)->juce); }
void desactiver (LV2_Handle h) { juce().deactivate (static_cast<Instance*> (h)->juce); }

void liberer (LV2_Handle h)
{
    auto* i = static_cast<Instance*> (h);
    juce().cleanup (i->juce);
    delete i;
}

// The state interface: JUCE's, then every value once more.
LV2_State_Status garder (LV2_Handle h, LV2_State_Store_Function f, LV2_State_Handle e, uint32_t drapeaux,
                         const LV2_Feature* const* fonctions)
{
    const auto* etat = static_cast<const LV2_State_Interface*> (juce().extension_data (LV2_STATE__interface));
    return etat->save (static_cast<Instance*> (h)->juce, f, e, drapeaux, fonctions);
}

LV2_State_Status reprendre (LV2_Handle h, LV2_State_Retrieve_Function f, LV2_State_Handle e, uint32_t drapeaux,
                            const LV2_Feature* const* fonctions)
{
    auto* i = static_cast<Instance*> (h);
    const auto* etat = static_cast<const LV2_State_Interface*> (juce().extension_data (LV2_STATE__interface));
    const auto resultat = etat->restore (i->juce, f, e, drapeaux, fonctions);
    i->toutRapporter.store (true, std::memory_order_relaxed);
    return resultat;
}

// The description writer's entry: its instance stays off the link.
struct Rappel
{
    int (*doRecall) (const char*);
};

int rappeler (const char* chemin)
{
    const auto* original = static_cast<const Rappel*> (juce().extension_data (rappelJuce));
    if (original == nullptr || original->doRecall == nullptr)
        return 1;
    TambrelProcessor::horsLien = true;
    const int code = original->doRecall (chemin);
    TambrelProcessor::horsLien = false;
    return code;
}

const void* donneesExtension (const char* uri)
{
    static const LV2_State_Interface etat { garder, reprendre };
    static const Rappel rappel { rappeler };
    if (std::strcmp (uri, LV2_STATE__interface) == 0)
        return &etat;
    if (std::strcmp (uri, rappelJuce) == 0)
        return &rappel;
    return juce().extension_data (uri);
}
// The editor: JUCE's, given the instance behind ours. (JUCE reads the
// features during the call only.)
const LV2UI_Descriptor& juceUi() { return *juce_lv2ui_descriptor (0); }

LV2UI_Handle instancierUi (const LV2UI_Descriptor*, const char* uri, const char* bundle, LV2UI_Write_Function ecrire,
                           LV2UI_Controller controleur, LV2UI_Widget* widget, const LV2_Feature* const* fonctions)
{
    const auto* instance = static_cast<const Instance*> (donneesDe (fonctions, LV2_INSTANCE_ACCESS_URI));
    const LV2_Feature acces { LV2_INSTANCE_ACCESS_URI, instance != nullptr ? instance->juce : nullptr };
    return juceUi().instantiate (&juceUi(), uri, bundle, ecrire, controleur, widget, avecRemplacee (fonctions, &acces).data());
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t index)
{
    static const LV2UI_Descriptor descripteur { juceUi().URI, instancierUi, juceUi().cleanup, juceUi().port_event,
                                                juceUi().extension_data };
    return index == 0 ? &descripteur : nullptr;
}

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    static const LV2_Descriptor descripteur { JucePlugin_LV2URI, instancier, connecter, activer,
                                              executer,          desactiver, liberer,   donneesExtension };
    return index == 0 ? &descripteur : nullptr;
}
