// A second process for the settings tests: changes keys of one settings file through its own store.
// Arguments: root folder, product folder, key prefix, number of changes. Prints "done" when every
// change was written.
// Or, as the maker's other plug-ins do, holds a juce::InterProcessLock: arguments "hold-juce-lock", the
// lock's name and a file whose appearance lets it go. Prints "held", then "released".

#include "kit/services/SettingsStore.h"

#include <iostream>

namespace
{
    int holdJuceLock (const juce::String& name, const juce::File& release)
    {
        juce::InterProcessLock lock (name);

        if (! lock.enter (0))
        {
            std::cout << "busy" << std::endl;
            return 1;
        }

        std::cout << "held" << std::endl;

        while (! release.exists())
            juce::Thread::sleep (5);

        lock.exit();
        std::cout << "released" << std::endl;
        return 0;
    }
}

int main (int argc, char** argv)
{
    if (argc == 4 && juce::String (argv[1]) == "hold-juce-lock")
        return holdJuceLock (juce::String (argv[2]), juce::File (juce::String (argv[3])));

    if (argc != 5)
    {
        std::cerr << "usage: settings_peer <root> <folder> <prefix> <count>\n";
        return 2;
    }

    const tavrin::SettingsStore store { juce::String (argv[2]), juce::File (juce::String (argv[1])) };
    const juce::String prefix (argv[3]);
    const auto count = juce::String (argv[4]).getIntValue();

    for (int i = 0; i < count; ++i)
    {
        if (! store.updateSettingsSection ("peer", prefix + juce::String (i), i))
        {
            std::cout << "failed at " << i << std::endl;
            return 1;
        }
    }

    std::cout << "done" << std::endl;
    return 0;
}
