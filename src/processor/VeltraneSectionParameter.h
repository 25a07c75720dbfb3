#pragma once

#include "processor/SectionNameSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** The "Section" host parameter: one step per section, then "Auto-Advance".
    With n sections it has max(n + 1, 2) steps, so a song without sections still has two
    ("Auto-Advance" twice). Not part of the parameter tree: it is not saved with the tree and
    the processor does not listen to it; playback reads its step each block.

    Any thread may call it. Value reads and the step count are lock-free (the audio thread uses them);
    the text operations copy the section names from the source (under its model lock). */
class VeltraneSectionParameter : public juce::RangedAudioParameter
{
public:
    /** The source must outlive the parameter (the processor owns both). */
    explicit VeltraneSectionParameter (const SectionNameSource& source);
    ~VeltraneSectionParameter() override;

    float getValue() const override;
    /** Stores the value as given, without clamping. */
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    juce::StringArray getAllValueStrings() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override;

    /** The step a normalised value names: value × (steps − 1) rounded to the nearest integer, halves to
        even, clamped to 0..steps−1. Audio-thread safe. */
    static int stepForValue (double normalisedValue, int steps) noexcept;

    /** The text of a step with the given section names: the trimmed name, "Section n" for an unnamed one,
        "Auto-Advance" past the sections. */
    static juce::String textForStep (const juce::StringArray& names, int step);

private:
    const SectionNameSource& sections;
    std::atomic<float> value { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneSectionParameter)
};
