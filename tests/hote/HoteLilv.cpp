/*
 * Runs one plug-in instance through lilv, block by block, exchanging parameters as atom messages.
 * The constructor builds the host features, loads the bundle, instantiates, connects the ports and
 * activates; if the plug-in is not found or does not start, it stops early with a null instance.
 * Parameter changes and requests wait in a queue until the next run, which writes them to the
 * input sequence, processes a block and decodes the output sequence into the reported values.
 * Messages, options and saved states all rely on the same URI-to-number table, which grows as URIs
 * are first met.
 */
#include "HoteLilv.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace tambrel::essai
{

namespace
{
// In bytes; the buffers hold 64-bit words, hence the divisions by 8 where they are sized.
constexpr size_t TAILLE_SEQUENCE = 16384;

// Atoms in a sequence or an object start on 8-byte boundaries: 13 becomes 16, and 16 stays 16.
uint32_t arrondi8 (uint32_t n) { return (n + 7u) & ~7u; }

// The bytes of one event, from its atom's body.
struct PatchSet
{
    // The fields follow the wire layout without gaps, 72 bytes in all: a 16-byte event header,
    // then a 56-byte object body.
    LV2_Atom_Event evenement;
    LV2_Atom_Object_Body objet;
    LV2_Atom_Property_Body clePropriete;
    // The value takes 4 bytes; the padding puts the next property on an 8-byte boundary.
    uint32_t propriete, bourrage1;
    LV2_Atom_Property_Body cleValeur;
    float valeur;
    uint32_t bourrage2;
};

// Copies the raw memory, so T must be a plain structure without pointers of its own.
template <typename T>
std::vector<uint8_t> octets (const T& t)
{
    const auto* o = reinterpret_cast<const uint8_t*> (&t);
    return { o, o + sizeof t };
}

// The size is the caller's choice because it means two things: the bytes in use for an input, the
// room available for an output.
void viderSequence (std::vector<uint64_t>& tampon, uint32_t type, uint32_t taille)
{
    auto* s = reinterpret_cast<LV2_Atom_Sequence*> (tampon.data());
    s->atom = { taille, type };
    s->body = { 0, 0 };
}
} // namespace

// What the feature list points to. It is held on the heap and must outlive the instance, which may
// keep these pointers.
struct HoteLilv::Fonctions
{
    LV2_URID_Map map {};
    LV2_URID_Unmap unmap {};
    int32_t entier32 = 0;
    int64_t entier64 = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature fMap {}, fUnmap {}, fOptions {}, fBornee {};
    std::vector<const LV2_Feature*> liste;
};

HoteLilv::HoteLilv (const std::string& bundle, const std::string& uri, Options o)
    : options (o), uriGreffon (uri), fonctions (std::make_unique<Fonctions>())
{
    auto& f = *fonctions;
    // The callbacks get this object back as their handle, so its address must not change.
    f.map = { this, carteC };
    f.unmap = { this, inverseC };
    f.entier32 = static_cast<int32_t> (o.bloc);
    f.entier64 = static_cast<int64_t> (o.bloc);
    // The same block length is stored in both widths, and the options point to the one whose size
    // they announce.
    const void* valeur = o.tailleEntiers == 8 ? static_cast<const void*> (&f.entier64) : static_cast<const void*> (&f.entier32);
    for (const char* cle : { LV2_BUF_SIZE__minBlockLength, LV2_BUF_SIZE__maxBlockLength, LV2_BUF_SIZE__nominalBlockLength })
        f.options.push_back ({ LV2_OPTIONS_INSTANCE, 0, carte (cle), o.tailleEntiers, carte (LV2_ATOM__Int), valeur });
    // An all-zero option ends the array.
    f.options.push_back ({ LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr });
    f.fMap = { LV2_URID__map, &f.map };
    f.fUnmap = { LV2_URID__unmap, &f.unmap };
    // Taken after the last push_back, since growing the vector could move the options.
    f.fOptions = { LV2_OPTIONS__options, f.options.data() };
    f.fBornee = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    f.liste = { &f.fMap, &f.fUnmap, &f.fOptions, &f.fBornee, nullptr };

    monde = lilv_world_new();
    // A bundle's URI names a folder and needs its final slash.
    const auto dossier = bundle.back() == '/' ? bundle : bundle + "/";
    LilvNode* noeudBundle = lilv_new_file_uri (monde, nullptr, dossier.c_str());
    lilv_world_load_bundle (monde, noeudBundle);
    lilv_node_free (noeudBundle);
    LilvNode* noeudUri = lilv_new_uri (monde, uri.c_str());
    // Belongs to the world, so it is never freed on its own.
    greffon = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (monde), noeudUri);
    lilv_node_free (noeudUri);
    if (greffon == nullptr)
        return;
    instance = lilv_plugin_instantiate (greffon, o.frequence, f.liste.data());
    if (instance == nullptr)
        return;

    LilvNode* audioPort = lilv_new_uri (monde, LV2_CORE__AudioPort);
    LilvNode* atomPort = lilv_new_uri (monde, LV2_ATOM__AtomPort);
    LilvNode* entreePort = lilv_new_uri (monde, LV2_CORE__InputPort);
    const uint32_t n = lilv_plugin_get_num_ports (greffon);
    // Audio and control storage has a slot for every port, whatever its kind, so the port number
    // is the index. Everything is sized before connecting: a later resize would leave the plug-in
    // with stale pointers.
    audio.assign (n, std::vector<float> (o.bloc, 0.0f));
    controles.assign (n, 0.0f);
    entree.assign (TAILLE_SEQUENCE / 8, 0);
    sortie.assign (TAILLE_SEQUENCE / 8, 0);
    for (uint32_t p = 0; p < n; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (greffon, p);
        void* donnees = &controles[p];
        if (lilv_port_is_a (greffon, port, audioPort))
            donnees = audio[p].data();
        else if (lilv_port_is_a (greffon, port, atomPort))
            donnees = lilv_port_is_a (greffon, port, entreePort) ? static_cast<void*> (entree.data()) : sortie.data();
        else
        {
            // Control ports at their defaults (enabled on, not free-wheeling).
            LilvNode* defaut = nullptr;
            // Only the default is asked for; a port without one starts at 0.
            lilv_port_get_range (greffon, port, &defaut, nullptr, nullptr);
            controles[p] = defaut != nullptr ? lilv_node_as_float (defaut) : 0.0f;
            lilv_node_free (defaut);
        }
        lilv_instance_connect_port (instance, p, donnees);
    }
    lilv_node_free (audioPort);
    lilv_node_free (atomPort);
    lilv_node_free (entreePort);
    lilv_instance_activate (instance);
}

HoteLilv::~HoteLilv()
{
    if (instance != nullptr)
    {
        // The instance goes before the world it was loaded from, and the features are still there,
        // as members are destroyed after this body.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
    lilv_world_free (monde);
}

uint32_t HoteLilv::carte (const char* u)
{
    // The next number is the size of the list, which starts with one empty entry, so the first URI
    // gets 1 and 0 stays free to mean none. A URI already known keeps its number and adds nothing.
    const auto [it, nouveau] = urids.emplace (u, static_cast<uint32_t> (uris.size()));
    if (nouveau)
        uris.emplace_back (u);
    return it->second;
}

const char* HoteLilv::inverseC (void* hote, uint32_t id)
{
    const auto& uris = static_cast<HoteLilv*> (hote)->uris;
    // Zero and numbers never given out yield null.
    return id > 0 && id < uris.size() ? uris[id].c_str() : nullptr;
}

void HoteLilv::regler (const std::string& id, float valeur)
{
    // Zeroed first, so the event is at frame 0 and the padding is defined.
    PatchSet m {};
    // An atom's size leaves out its own header: 72 - 16 = 56 bytes.
    m.evenement.body = { static_cast<uint32_t> (sizeof m - sizeof (LV2_Atom_Event)), carte (LV2_ATOM__Object) };
    m.objet = { 0, carte (LV2_PATCH__Set) };
    m.clePropriete = { carte (LV2_PATCH__property), 0, { 4, carte (LV2_ATOM__URID) } };
    m.propriete = carte ((uriGreffon + ":" + id).c_str());
    m.cleValeur = { carte (LV2_PATCH__value), 0, { 4, carte (LV2_ATOM__Float) } };
    m.valeur = valeur;
    aEnvoyer.push_back (octets (m));
}

void HoteLilv::demander()
{
    struct
    {
        LV2_Atom_Event evenement;
        LV2_Atom_Object_Body objet;
    } m {};
    // A Get without properties: the object body alone, 8 bytes.
    m.evenement.body = { sizeof (LV2_Atom_Object_Body), carte (LV2_ATOM__Object) };
    m.objet = { 0, carte (LV2_PATCH__Get) };
    aEnvoyer.push_back (octets (m));
}

void HoteLilv::executer()
{
    // The input: the events asked for; the output: all its room, for the plug-in to fill.
    viderSequence (entree, carte (LV2_ATOM__Sequence), sizeof (LV2_Atom_Sequence_Body));
    auto* in = reinterpret_cast<LV2_Atom_Sequence*> (entree.data());
    for (const auto& e : aEnvoyer)
    {
        // Offsets count from the sequence's body, whose own header takes 8 bytes. A first Set is
        // written at 8 and brings the size to 80; a Get after it goes at 80 and brings it to 104.
        const uint32_t fin = arrondi8 (in->atom.size);
        std::memcpy (reinterpret_cast<uint8_t*> (&in->body) + fin, e.data(), e.size());
        in->atom.size = fin + static_cast<uint32_t> (e.size());
    }
    aEnvoyer.clear();
    // An output port announces its capacity as a Chunk before each run, 16384 - 8 bytes here; the
    // plug-in replaces this with its sequence.
    viderSequence (sortie, carte (LV2_ATOM__Chunk), TAILLE_SEQUENCE - sizeof (LV2_Atom));
    // Each run starts the pattern again: 5 samples at 0.25, then 95 at zero. Output ports are
    // filled too, before the plug-in writes to them.
    for (auto& canal : audio)
        for (size_t i = 0; i < canal.size(); ++i)
            canal[i] = 0.25f * static_cast<float> (i % 100 < 5);

    lilv_instance_run (instance, options.bloc);

    // Only the last block's reports are kept.
    rapportees.clear();
    const auto* out = reinterpret_cast<const LV2_Atom_Sequence*> (sortie.data());
    const auto* corps = reinterpret_cast<const uint8_t*> (&out->body);
    for (uint32_t p = sizeof (LV2_Atom_Sequence_Body); p + sizeof (LV2_Atom_Event) <= out->atom.size;)
    {
        const auto& e = *reinterpret_cast<const LV2_Atom_Event*> (corps + p);
        // Advanced before the tests below, so a skipped event cannot stall the loop.
        p += arrondi8 (static_cast<uint32_t> (sizeof e) + e.body.size);
        if (e.body.type != carte (LV2_ATOM__Object) || e.body.size < sizeof (LV2_Atom_Object_Body))
            continue;
        // The event's atom header and the bytes after it form the object, so it is read in place.
        const auto& objet = reinterpret_cast<const LV2_Atom_Object&> (e.body);
        if (objet.body.otype != carte (LV2_PATCH__Set))
            continue;
        // The two properties may come in either order; zero means no property was named.
        uint32_t propriete = 0;
        float valeur = 0.0f;
        bool avecValeur = false;
        const auto* debut = reinterpret_cast<const uint8_t*> (&objet.body + 1);
        const uint32_t taille = objet.atom.size - static_cast<uint32_t> (sizeof (LV2_Atom_Object_Body));
        for (uint32_t q = 0; q + sizeof (LV2_Atom_Property_Body) <= taille;)
        {
            const auto& prop = *reinterpret_cast<const LV2_Atom_Property_Body*> (debut + q);
            const auto* valeurProp = reinterpret_cast<const uint8_t*> (&prop.value + 1);
            if (prop.key == carte (LV2_PATCH__property) && prop.value.type == carte (LV2_ATOM__URID))
                std::memcpy (&propriete, valeurProp, sizeof propriete);
            if (prop.key == carte (LV2_PATCH__value) && prop.value.type == carte (LV2_ATOM__Float))
            {
                std::memcpy (&valeur, valeurProp, sizeof valeur);
                avecValeur = true;
            }
            // A float property takes 16 + 4 bytes, rounded up to 24.
            q += arrondi8 (static_cast<uint32_t> (sizeof prop) + prop.value.size);
        }
        if (avecValeur && propriete > 0 && propriete < uris.size())
        {
            const auto& u = uris[propriete];
            // Keeps what follows the last colon, or the whole URI if there is none. A parameter
            // reported twice in a block keeps the later value.
            rapportees[u.substr (u.rfind (':') + 1)] = valeur;
        }
    }
}

// Keys and types are numbers from this host's table, so they mean the same elsewhere only if that
// host mapped the same URIs in the same order. Without a state interface the result is empty.
HoteLilv::Etat HoteLilv::sauver()
{
    Etat etat;
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance,
                                                                                                       LV2_STATE__interface));
    if (interface == nullptr)
        return etat;
    interface->save (
        lilv_instance_get_handle (instance),
        [] (LV2_State_Handle h, uint32_t cle, const void* valeur, size_t taille, uint32_t type, uint32_t) -> LV2_State_Status {
            // The bytes are copied because the plug-in's pointer is only good during this call.
            const auto* o = static_cast<const char*> (valeur);
            (*static_cast<Etat*> (h))[cle] = { type, std::vector<char> (o, o + taille) };
            return LV2_STATE_SUCCESS;
        },
        &etat, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, fonctions->liste.data());
    return etat;
}

bool HoteLilv::restaurer (const Etat& etat)
{
    const auto* interface = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance,
                                                                                                       LV2_STATE__interface));
    // False both when there is no state interface and when the plug-in reports a failure.
    return interface != nullptr
           && interface->restore (
                  lilv_instance_get_handle (instance),
                  [] (LV2_State_Handle h, uint32_t cle, size_t* taille, uint32_t* type, uint32_t* drapeaux) -> const void* {
                      const auto& e = *static_cast<const Etat*> (h);
                      const auto it = e.find (cle);
                      // Null tells the plug-in that the key was not saved.
                      if (it == e.end())
                          return nullptr;
                      *taille = it->second.second.size();
                      *type = it->second.first;
                      *drapeaux = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                      // Points into the caller's state, which must stay unchanged until restore
                      // returns.
                      return it->second.second.data();
                  },
                  const_cast<Etat*> (&etat), 0, fonctions->liste.data())
                  == LV2_STATE_SUCCESS;
}

} // namespace tambrel::essai
