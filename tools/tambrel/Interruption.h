#pragma once

#include <juce_core/juce_core.h>

namespace tambrel::outil
{

// SIGINT, SIGTERM and SIGHUP remove the temporary files being written, then
// end the process by that same signal (the shell sees 130, 143 or 129), so a
// loop of renders stops with it. Called once, by main.
void installerInterruptions();

// While it lives, an interruption removes `fichier`. At most sixteen at a time.
class TemporaireSurveille
{
public:
    explicit TemporaireSurveille (const juce::File& fichier);
    ~TemporaireSurveille();
    TemporaireSurveille (const TemporaireSurveille&) = delete;
    TemporaireSurveille& operator= (const TemporaireSurveille&) = delete;

private:
    int place = -1;
};

} // namespace tambrel::outil
