#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmoro::theme
{

// Follows the system's dark-mode setting and calls `rappel` with the new flag
// when it changes. Registered with the desktop for its whole life. Message thread.
class Suivi : public juce::DarkModeSettingListener
{
public:
    // Reads the current flag and registers; `rappel` is not called here.
    explicit Suivi (std::function<void (bool)> rappel);
    ~Suivi() override;

    // Reads the flag again; calls `rappel` only when it differs from `sombre`.
    void darkModeSettingChanged() override;

    std::function<void (bool)> rappel;
    bool sombre = false;

private:
    JUCE_DECLARE_NON_COPYABLE (Suivi)
};

} // namespace velmoro::theme
