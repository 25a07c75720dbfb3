#pragma once

// Shared by the test programs that run as second processes: their arguments and their output lines.

#include "kit/juce7/CompactJson.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <utility>

namespace PeerMain
{

/** "--name value" pairs. */
inline std::map<juce::String, juce::String> parseArguments (int argc, char** argv)
{
    std::map<juce::String, juce::String> arguments;

    for (int i = 1; i + 1 < argc; i += 2)
        arguments[juce::String (argv[i]).trimCharactersAtStart ("-")] = juce::String::fromUTF8 (argv[i + 1]);

    return arguments;
}

/** Prints one event as a JSON line (with its time "t") and flushes it, so the test sees it at once. */
inline void print (const juce::String& event, juce::int64 time, std::initializer_list<std::pair<const char*, juce::var>> fields)
{
    auto* object = new juce::DynamicObject();
    juce::var line (object);
    object->setProperty ("event", event);
    object->setProperty ("t", time);

    for (const auto& field : fields)
        object->setProperty (field.first, field.second);

    std::printf ("%s\n", tavrin::CompactJson::toString (line).toRawUTF8());
    std::fflush (stdout);
}

/** Runs a peer: HOME is set from "--home" before JUCE starts (the user folders follow it), then the
    message loop runs until the peer reports that it has finished. */
template <typename Peer>
int run (int argc, char** argv)
{
    auto arguments = parseArguments (argc, argv);

    if (const auto home = arguments.find ("home"); home != arguments.end())
        setenv ("HOME", home->second.toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juce;
    Peer peer (std::move (arguments));

    while (! peer.isFinished())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    return 0;
}

/** Schedules the script's steps "ms:action;ms:action..." on the message thread. */
template <typename Action>
void schedule (const juce::String& script, Action action)
{
    for (const auto& step : juce::StringArray::fromTokens (script, ";", {}))
    {
        const auto atMs = step.upToFirstOccurrenceOf (":", false, false).getIntValue();
        const auto text = step.fromFirstOccurrenceOf (":", false, false);
        juce::Timer::callAfterDelay (juce::jmax (1, atMs), [action, text] { action (text); });
    }
}

} // namespace PeerMain
