// A second process for the settings tests: changes keys of one settings file through its own store.
// Arguments: root folder, product folder, key prefix, number of changes. Prints "done" when every
// change was written.

#include "kit/services/SettingsStore.h"

#include <iostream>

int main (int argc, char** argv)
{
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
