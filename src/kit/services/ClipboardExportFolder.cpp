#include "kit/services/ClipboardExportFolder.h"

namespace tavrin
{

juce::File makeClipboardExportFolder (const juce::String& label)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("Tavrin MIDI Exports")
                            .getChildFile (juce::File::createLegalFileName (label))
                            .getChildFile (juce::Uuid().toString());

    return folder.createDirectory().wasOk() ? folder : juce::File();
}

} // namespace tavrin
