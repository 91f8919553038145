// The standalone app's first words, before JUCE starts (glibc hands the
// command line to the library's constructors): --help answers in French, and
// without a display the app says so and exits 1, where JUCE would crash
// opening its first window.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

namespace
{
const char* const utilisation = "utilisation : tambrel-autonome [--help]\n"
                                "  Ouvre la fenêtre de Tambrel hors de tout hôte : l'entrée audio passe par le\n"
                                "  greffon vers la sortie (ALSA, ou JACK quand il tourne). Le bouton Options\n"
                                "  choisit le périphérique. Il faut un écran (X11, ou Wayland avec XWayland).\n"
                                "  Sans écran, « tambrel » rend des fichiers en ligne de commande.\n";

// Whether an X display opens (JUCE draws through X11, which it loads itself).
bool ecranDisponible()
{
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using Ouvrir = void* (*)(const char*);
    using Fermer = int (*) (void*);
    auto ouvrir = reinterpret_cast<Ouvrir> (dlsym (x11, "XOpenDisplay"));
    auto fermer = reinterpret_cast<Fermer> (dlsym (x11, "XCloseDisplay"));
    void* ecran = ouvrir != nullptr ? ouvrir (nullptr) : nullptr;
    if (ecran != nullptr && fermer != nullptr)
        fermer (ecran);
    return ecran != nullptr; // libX11 stays loaded: JUCE takes it again
}

__attribute__ ((constructor)) void avantJuce (int argc, char** argv, char**)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp (argv[i], "--help") == 0 || std::strcmp (argv[i], "-h") == 0)
        {
            std::fputs (utilisation, stdout);
            std::exit (0);
        }
    if (! ecranDisponible())
    {
        std::fputs ("tambrel-autonome : aucun écran (DISPLAY vide ou injoignable) : l'application a besoin d'une "
                    "fenêtre ; pour rendre des fichiers sans écran, utilisez « tambrel rendre »\n",
                    stderr);
        std::exit (1);
    }
}
} // namespace
