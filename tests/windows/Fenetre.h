#pragma once

// The standalone app run under Wine on a virtual X screen (see Fenetre.cpp).

#include <string>
#include <vector>

namespace tambrel::essai
{

// Starts `commande` on a screen of its own, finds its window "Tambrel", and
// returns 0 when the window shows `reference` (a capture of the editor) with
// at most 0.2 % of its pixels visibly different, and the app, asked to close
// its window, exits with status 0. Writes the window's pixels to `capture`
// and Xvfb's and the app's output to `journal`.
int essayerFenetre (const std::string& reference, const std::string& capture, const std::string& journal,
                    const std::vector<std::string>& commande);

} // namespace tambrel::essai
