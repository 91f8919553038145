#pragma once

#include <lilv/lilv.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tambrel::essai
{

// A small LV2 host on lilv, as jalv, Ardour or Audacity host a plug-in: the
// features the bundle requires, every port connected, the parameters set and
// asked for with patch messages, the values the plug-in reports read back, the
// state saved and restored through its state interface. One block size; the
// audio inputs carry a steady signal.
class HoteLilv
{
public:
    struct Options
    {
        double frequence = 48000.0;
        uint32_t bloc = 512;
        uint32_t tailleEntiers = 4; // how long the block-length options say they are (Audacity 3.2: 8)
    };

    // Loads the bundle (a folder holding manifest.ttl) and instantiates the
    // plug-in `uri`; instancie() tells whether it started.
    HoteLilv (const std::string& bundle, const std::string& uri, Options options);
    ~HoteLilv();
    HoteLilv (const HoteLilv&) = delete;
    HoteLilv& operator= (const HoteLilv&) = delete;

    bool instancie() const { return instance != nullptr; }

    // The next run's input carries these: a patch:Set of the property named
    // `id` (the part of its URI after the plug-in's), or a patch:Get.
    void regler (const std::string& id, float valeur);
    void demander();

    // One block; then `rapportees` holds what its output reported, by ID.
    void executer();
    std::map<std::string, float> rapportees;

    using Etat = std::map<uint32_t, std::pair<uint32_t, std::vector<char>>>; // key → type, bytes
    Etat sauver();
    bool restaurer (const Etat& etat);

private:
    uint32_t carte (const char* u);
    static uint32_t carteC (void* hote, const char* u) { return static_cast<HoteLilv*> (hote)->carte (u); }
    static const char* inverseC (void* hote, uint32_t id);

    Options options;
    std::string uriGreffon;
    std::map<std::string, uint32_t> urids;
    std::deque<std::string> uris { "" }; // stable addresses: unmap hands them out

    LilvWorld* monde = nullptr;
    const LilvPlugin* greffon = nullptr;
    LilvInstance* instance = nullptr;

    struct Fonctions;
    std::unique_ptr<Fonctions> fonctions;
    std::vector<std::vector<float>> audio;
    std::vector<float> controles;
    std::vector<uint64_t> entree, sortie; // atom sequences, 8-byte aligned
    std::vector<std::vector<uint8_t>> aEnvoyer;
};

} // namespace tambrel::essai
