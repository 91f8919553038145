/*
 * Turns the desktop's dark-mode notifications into one callback per actual change, by comparing
 * each reading with the last flag kept.
 */
#include "editor/Suivi.h"

namespace velmoro::theme
{

Suivi::Suivi (std::function<void (bool)> r) : rappel (std::move (r))
{
    sombre = juce::Desktop::getInstance().isDarkModeActive();
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
}

Suivi::~Suivi() { juce::Desktop::getInstance().removeDarkModeSettingListener (this); }

void Suivi::darkModeSettingChanged()
{
    const bool maintenant = juce::Desktop::getInstance().isDarkModeActive();
    if (maintenant == sombre)
        return;
    // Stored before the callback runs, so a notification arriving during it compares against the
    // new flag.
    sombre = maintenant;
    if (rappel)
        rappel (maintenant);
}

} // namespace velmoro::theme
