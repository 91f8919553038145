#pragma once

namespace tambrel::essai
{

// A home of our own for this process: plug-in hosts scan ~/.lv2 and ~/.vst3,
// where an installed copy of Tambrel must not stand in for the one under
// test. `modele` is a mkdtemp template ("/tmp/tambrel-essai-XXXXXX"); HOME
// names the folder made from it, removed as the process ends however it ends
// through exit (a forked child shares it and leaves it alone). Call it once,
// before JUCE starts; without a folder, HOME stays as it was.
void prendreMaison (const char* modele);

} // namespace tambrel::essai
