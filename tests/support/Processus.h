#pragma once

// A child process started by the tests, ended by its id: waited for, or
// terminated then killed, and always reaped.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace tambrel::essai
{

class Processus
{
public:
    // Starts `commande` (found on the PATH) with the test's environment, where
    // `ajouts` ("NOM=valeur") add or replace variables, its output appended to
    // `journal` when given. Inherits the open descriptors.
    explicit Processus (const std::vector<std::string>& commande, const std::vector<std::string>& ajouts = {},
                        const std::string& journal = {})
    {
        std::vector<char*> argv, envp;
        for (const auto& mot : commande)
            argv.push_back (const_cast<char*> (mot.c_str()));
        argv.push_back (nullptr);
        auto remplace = [&ajouts] (const char* e) {
            for (const auto& a : ajouts)
                if (a.compare (0, a.find ('=') + 1, e, 0, a.find ('=') + 1) == 0)
                    return true;
            return false;
        };
        for (char** e = environ; *e != nullptr; ++e)
            if (! remplace (*e))
                envp.push_back (*e);
        for (const auto& a : ajouts)
            envp.push_back (const_cast<char*> (a.c_str()));
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        if (! journal.empty())
        {
            posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, journal.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);
        }
        if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy (&actions);
    }

    ~Processus() { arreter(); }

    Processus (const Processus&) = delete;
    Processus& operator= (const Processus&) = delete;

    bool lance() const { return pid > 0; }
    bool enCours() const { return pid > 0 && ! statut; }

    // Waits up to `delaiMs` for the process to end; its wait status once it has.
    std::optional<int> attendre (int delaiMs)
    {
        const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds (delaiMs);
        while (enCours())
        {
            int s = 0;
            if (waitpid (pid, &s, WNOHANG) == pid)
                statut = s;
            else if (std::chrono::steady_clock::now() > fin)
                break;
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        return statut;
    }

    // Ends the process if it still runs: SIGTERM, then SIGKILL after 2 s.
    void arreter()
    {
        if (! enCours())
            return;
        ::kill (pid, SIGTERM);
        if (! attendre (2000))
        {
            ::kill (pid, SIGKILL);
            attendre (10000);
        }
    }

    pid_t pid = -1;

private:
    std::optional<int> statut;
};

} // namespace tambrel::essai
