// isoler COMMANDE [ARGUMENTS...]: runs a command as the tests run, with a
// private range of the companion's ports and Tambrel's installed bundles
// masked (Isolement.cpp, linked in), for the tests that are scripts. The
// range's reservation lives in this process, so the command runs as its child;
// its exit status is passed on, a signal that ends it as 128 + the signal.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
volatile pid_t enfant = 0;

void transmettre (int signal)
{
    if (enfant > 0)
        kill (enfant, signal);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "utilisation : isoler COMMANDE [ARGUMENTS...]\n");
        return 2;
    }
    // A timeout of ctest or a Ctrl-C reaches the command too.
    for (const int s : { SIGTERM, SIGINT, SIGHUP, SIGQUIT })
        std::signal (s, transmettre);

    const pid_t pid = fork();
    if (pid < 0)
    {
        std::perror ("isoler : fork");
        return 1;
    }
    if (pid == 0)
    {
        execvp (argv[1], argv + 1);
        std::fprintf (stderr, "isoler : %s : %s\n", argv[1], std::strerror (errno));
        _exit (127);
    }
    enfant = pid;
    int etat = 0;
    while (waitpid (pid, &etat, 0) < 0)
        if (errno != EINTR)
        {
            std::perror ("isoler : waitpid");
            return 1;
        }
    return WIFEXITED (etat) ? WEXITSTATUS (etat) : 128 + WTERMSIG (etat);
}
