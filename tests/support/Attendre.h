#pragma once

#include <juce_events/juce_events.h>

namespace tambrel::essai
{

// Pumps the message loop until `condition` holds or the time-out passes.
template <typename Condition>
bool attendre (Condition condition, int delaiMs = 5000)
{
    const auto fin = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (delaiMs);
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > fin)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

} // namespace tambrel::essai
