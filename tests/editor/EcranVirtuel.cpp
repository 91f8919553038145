#include "EcranVirtuel.h"

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tambrel::essai
{

namespace
{
Display* x (void* affichage) { return static_cast<Display*> (affichage); }

// A window of the app may vanish between two requests, as it quits: the
// request fails quietly instead of ending the test (Xlib's default).
int ignorer (Display*, XErrorEvent*) { return 0; }

// The display number Xvfb writes to `fd` once it listens, or an empty string.
std::string lireNumero (int fd, int delaiMs)
{
    std::string numero;
    pollfd p { fd, POLLIN, 0 };
    char c = 0;
    while (poll (&p, 1, delaiMs) > 0 && read (fd, &c, 1) == 1 && c != '\n')
        numero += c;
    return c == '\n' ? numero : std::string();
}
} // namespace

EcranVirtuel::EcranVirtuel (const std::string& journal)
{
    XSetErrorHandler (ignorer);
    // Two servers starting at once may both claim a display, and the loser
    // then exits: check that ours still runs, else try again further on.
    for (int tentative = 0; tentative < 3 && affichage == nullptr; ++tentative)
    {
        const auto premier = ":" + std::to_string (90 + 10 * tentative + getpid() % 10);
        int tube[2];
        if (pipe (tube) != 0)
            return;
        // The first free display from there on: never :0, where JUCE in any
        // process without DISPLAY would go looking.
        xvfb = std::make_unique<Processus> (std::vector<std::string> { "Xvfb", premier, "-displayfd", std::to_string (tube[1]),
                                                                       "-screen", "0", "1280x1024x24", "-nolisten", "tcp" },
                                            std::vector<std::string> {}, journal);
        close (tube[1]);
        const auto numero = xvfb->lance() ? lireNumero (tube[0], 10000) : std::string();
        close (tube[0]);
        if (! numero.empty() && ! xvfb->attendre (300))
        {
            nom = ":" + numero;
            affichage = XOpenDisplay (nom.c_str());
        }
        if (affichage != nullptr && xvfb->attendre (0))
        {
            XCloseDisplay (x (affichage));
            affichage = nullptr;
        }
        if (affichage == nullptr)
        {
            xvfb->arreter();
            usleep (200000);
        }
    }

    // A fresh server knows no window-manager atoms until someone names them,
    // and JUCE only takes part in the close protocol when they exist.
    if (affichage != nullptr)
    {
        XInternAtom (x (affichage), "WM_PROTOCOLS", False);
        XInternAtom (x (affichage), "WM_DELETE_WINDOW", False);
        XSync (x (affichage), False);
    }
}

EcranVirtuel::~EcranVirtuel()
{
    if (affichage != nullptr)
        XCloseDisplay (x (affichage));
    if (xvfb != nullptr)
        xvfb->arreter();
}

void EcranVirtuel::pointer (int px, int py)
{
    XWarpPointer (x (affichage), 0, DefaultRootWindow (x (affichage)), 0, 0, 0, 0, px, py);
    XSync (x (affichage), False);
}

unsigned long EcranVirtuel::fenetre (const std::string& titre)
{
    auto* d = x (affichage);
    Window racine = 0, parent = 0, *enfants = nullptr;
    unsigned int n = 0;
    Window trouvee = 0;
    if (XQueryTree (d, DefaultRootWindow (d), &racine, &parent, &enfants, &n) == 0)
        return 0;
    for (unsigned int i = 0; i < n && trouvee == 0; ++i)
    {
        // The title as its bytes, whatever its encoding type (JUCE writes UTF-8).
        XTextProperty propriete {};
        XWindowAttributes attributs;
        if (XGetWMName (d, enfants[i], &propriete) != 0 && propriete.value != nullptr)
        {
            const std::string nomFenetre (reinterpret_cast<const char*> (propriete.value), propriete.nitems);
            if (nomFenetre == titre && XGetWindowAttributes (d, enfants[i], &attributs) != 0 && attributs.map_state == IsViewable)
                trouvee = enfants[i];
            XFree (propriete.value);
        }
    }
    if (enfants != nullptr)
        XFree (enfants);
    return trouvee;
}

juce::Rectangle<int> EcranVirtuel::bornes (unsigned long id)
{
    XWindowAttributes a;
    if (XGetWindowAttributes (x (affichage), id, &a) == 0)
        return {};
    return { a.x, a.y, a.width, a.height };
}

juce::Image EcranVirtuel::capturer (unsigned long id)
{
    const auto b = bornes (id);
    if (b.isEmpty())
        return {};
    XImage* xi = XGetImage (x (affichage), id, 0, 0, static_cast<unsigned int> (b.getWidth()),
                            static_cast<unsigned int> (b.getHeight()), AllPlanes, ZPixmap);
    if (xi == nullptr)
        return {};
    juce::Image image (juce::Image::RGB, b.getWidth(), b.getHeight(), false);
    for (int py = 0; py < b.getHeight(); ++py)
        for (int px = 0; px < b.getWidth(); ++px)
        {
            const auto v = XGetPixel (xi, px, py);
            image.setPixelAt (px, py,
                              juce::Colour (static_cast<juce::uint8> ((v & xi->red_mask) >> 16),
                                            static_cast<juce::uint8> ((v & xi->green_mask) >> 8),
                                            static_cast<juce::uint8> (v & xi->blue_mask)));
        }
    XDestroyImage (xi);
    return image;
}

void EcranVirtuel::demanderFermeture (unsigned long id)
{
    auto* d = x (affichage);
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long> (XInternAtom (d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent (d, id, False, NoEventMask, &e);
    XFlush (d);
}

void EcranVirtuel::reveiller (unsigned long id)
{
    auto* d = x (affichage);
    XEvent e {};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = XInternAtom (d, "TAMBREL_ESSAI_REVEIL", False);
    e.xclient.format = 32;
    XSendEvent (d, id, False, NoEventMask, &e);
    XFlush (d);
}

std::optional<int> EcranVirtuel::fermer (unsigned long id, Processus& app, int delaiMs)
{
    demanderFermeture (id);
    std::optional<int> statut;
    const auto limite = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (delaiMs);
    while (! (statut = app.attendre (250)) && juce::Time::getMillisecondCounter() < limite)
        reveiller (id);
    return statut;
}

} // namespace tambrel::essai
