#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Creates a new, empty folder for one exported MIDI file: the system's temporary folder, then
    "Tavrin MIDI Exports", then the label made legal as a file name, then a fresh random id, so two
    exports never share a folder and file names may repeat across exports. Missing parents are
    created. Returns the empty File when the folder cannot be created. The kit never deletes these
    folders, since a drag or paste may still read from them. Any thread. */
juce::File makeClipboardExportFolder (const juce::String& label);

} // namespace tavrin
