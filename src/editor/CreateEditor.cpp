#include "editor/VeltraneEditor.h"

// The processor's header never sees the editor: the engine builds without a display.
juce::AudioProcessorEditor* VeltraneProcessor::createEditor()
{
    return new VeltraneEditor (*this);
}
