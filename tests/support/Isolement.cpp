// Every test and benchmark process sees only what its build made, whatever
// this machine has installed or runs beside it:
// - a private range of the companion's ports (PortsEssai.h), which the
//   plug-ins, stand-ins and tools it starts inherit through
//   VELMORO_PORT_ESSAI: a companion or a DAW open on the machine never meets
//   them;
// - Tambrel's bundles installed where hosts look (the package's, a user's in
//   ~/.lv2 or ~/.vst3) masked in a mount namespace of the process's own, which
//   its children share: JUCE's LV2 host reads those folders whatever LV2_PATH
//   says and keeps the first bundle of a URI it meets, so an installed copy
//   would stand in for the one under test.
// - no X display it was not given: with DISPLAY unset or empty, JUCE opens
//   :0, the user's screen, and tries it over TCP to "localhost" when no socket
//   answers (on a root without localhost in /etc/hosts, a DNS wait per LV2
//   instance). A display that can only be a missing socket fails at once.
// Runs during static initialisation, before any thread, while the process may
// still enter new namespaces.

#include "PortsEssai.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace tambrel::essai
{

namespace
{
namespace fs = std::filesystem;

bool declareTambrel (const fs::path& bundle)
{
    std::ifstream manifeste (bundle / "manifest.ttl");
    const std::string texte ((std::istreambuf_iterator<char> (manifeste)), std::istreambuf_iterator<char>());
    return texte.find ("<" TAMBREL_LV2_URI ">") != std::string::npos;
}

// The installed Tambrel bundles in the folders JUCE's hosts and lilv scan by
// default, and in the folders of LV2_PATH.
std::vector<fs::path> bundlesInstalles()
{
    const char* maison = std::getenv ("HOME");
    std::vector<std::string> lv2 { "/usr/lib/lv2", "/usr/local/lib/lv2", "/usr/lib64/lv2", "/usr/local/lib64/lv2" };
    std::vector<std::string> vst3 { "/usr/lib/vst3", "/usr/local/lib/vst3" };
    if (maison != nullptr && *maison != 0)
    {
        lv2.push_back (std::string (maison) + "/.lv2");
        vst3.push_back (std::string (maison) + "/.vst3");
    }
    if (const char* chemin = std::getenv ("LV2_PATH"))
        for (std::string reste = chemin; ! reste.empty();)
        {
            const auto fin = reste.find (':');
            lv2.push_back (reste.substr (0, fin));
            reste = fin == std::string::npos ? std::string() : reste.substr (fin + 1);
        }

    std::vector<fs::path> trouves;
    std::error_code e;
    for (const auto& dossier : lv2)
        for (fs::directory_iterator it (dossier, e), fin; ! e && it != fin; it.increment (e))
            if (it->is_directory (e) && declareTambrel (it->path()))
                trouves.push_back (it->path());
    for (const auto& dossier : vst3)
        if (const auto b = fs::path (dossier) / "Tambrel.vst3"; fs::is_directory (b, e))
            trouves.push_back (b);
    return trouves;
}

bool ecrire (const char* fichier, const std::string& texte)
{
    const int f = open (fichier, O_WRONLY | O_CLOEXEC);
    if (f < 0)
        return false;
    const bool ok = write (f, texte.data(), texte.size()) == static_cast<ssize_t> (texte.size());
    close (f);
    return ok;
}

// A mount namespace of our own. Root has the right to one; another user gets
// one inside a user namespace where it keeps its own uid and gid.
bool espaceAPart()
{
    if (geteuid() == 0)
        return unshare (CLONE_NEWNS) == 0;
    const auto uid = std::to_string (geteuid()), gid = std::to_string (getegid());
    return unshare (CLONE_NEWUSER | CLONE_NEWNS) == 0 && ecrire ("/proc/self/setgroups", "deny")
           && ecrire ("/proc/self/uid_map", uid + " " + uid + " 1\n") && ecrire ("/proc/self/gid_map", gid + " " + gid + " 1\n");
}

// Each bundle becomes an empty, read-only folder, its manifest a Turtle file
// that declares nothing: hosts pass it by without a word.
bool masquer (const fs::path& bundle)
{
    const auto chemin = bundle.string();
    if (mount ("tambrel-essai", chemin.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=16k,mode=755") != 0)
        return false;
    std::ofstream (bundle / "manifest.ttl") << "# masqué pour les essais : ce processus voit les bundles de sa construction\n";
    return mount (nullptr, chemin.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) == 0;
}

void masquerBundlesInstalles()
{
    const auto bundles = bundlesInstalles();
    if (bundles.empty())
        return;
    const bool apart = espaceAPart() && mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    for (const auto& b : bundles)
        if (! apart || ! masquer (b))
            std::fprintf (stderr,
                          "essai : %s, installé, n'a pas pu être masqué (%s) : il peut passer pour celui de la construction\n",
                          b.c_str(), std::strerror (errno));
}

[[maybe_unused]] const bool isole = [] {
    masquerBundlesInstalles();
    if (const char* ecran = std::getenv ("DISPLAY"); ecran == nullptr || *ecran == 0)
        setenv ("DISPLAY", "unix:99999", 1);
    return basePortsEssai > 0;
}();
} // namespace

} // namespace tambrel::essai
