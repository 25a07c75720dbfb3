/*
 * Maps the host's normalised 0..1 value onto discrete steps, one per section plus a final
 * Auto-Advance step, and back again. stepCountFor, valueForStep and stepForValue convert between
 * step and value, and textForStep gives a step's shown text. getText, getValueForText and
 * getAllValueStrings each copy the section names once and work on that copy, so count and names
 * agree. The value itself is a relaxed atomic with no range applied.
 */
#include "processor/VeltraneSectionParameter.h"

#include "processor/ParameterLayout.h"

#include <cmath>

namespace
{
    constexpr const char* autoAdvanceText = "Auto-Advance";

    // e.g. 0 sections give 2 steps, 3 sections give 4.
    int stepCountFor (int sectionCount) noexcept { return juce::jmax (sectionCount + 1, 2); }

    float valueForStep (int step, int steps) noexcept
    {
        // Step i of n sits at i / (n − 1): step 2 of 4 is 0.667. Steps past the end are clamped to
        // the last.
        return steps < 2 ? 0.0f : (float) juce::jmin (step, steps - 1) / (float) (steps - 1);
    }
}

VeltraneSectionParameter::VeltraneSectionParameter (const SectionNameSource& source)
    : RangedAudioParameter (juce::ParameterID { ParameterIds::activeSection, ParameterIds::versionHint }, "Section"),
      sections (source)
{
}

VeltraneSectionParameter::~VeltraneSectionParameter() = default;

float VeltraneSectionParameter::getValue() const             { return value.load (std::memory_order_relaxed); }
void VeltraneSectionParameter::setValue (float newValue)      { value.store (newValue, std::memory_order_relaxed); }
float VeltraneSectionParameter::getDefaultValue() const      { return 0.0f; }
bool VeltraneSectionParameter::isDiscrete() const            { return true; }
bool VeltraneSectionParameter::isBoolean() const             { return false; }

int VeltraneSectionParameter::getNumSteps() const
{
    return stepCountFor (sections.getSectionCount());
}

int VeltraneSectionParameter::stepForValue (double normalisedValue, int steps) noexcept
{
    if (steps <= 1 || ! std::isfinite (normalisedValue))
        return 0;

    // Halves go to the even neighbour, as the host's own step rounding does.
    const auto scaled = normalisedValue * (double) (steps - 1);
    const auto lower = std::floor (scaled);
    const auto fraction = scaled - lower;
    auto step = lower;

    // With 5 steps, 0.375 scales to 1.5 and lower 1 is odd, so step 2; 0.125 scales to 0.5 and
    // lower 0 is even, so step 0.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod (lower, 2.0) != 0.0))
        step = lower + 1.0;

    return (int) juce::jlimit (0.0, (double) (steps - 1), step);
}

juce::String VeltraneSectionParameter::textForStep (const juce::StringArray& names, int step)
{
    if (step >= 0 && step < names.size())
    {
        const auto trimmed = names[step].trim();
        // An unnamed section shows its 1-based number.
        return trimmed.isEmpty() ? "Section " + juce::String (step + 1) : trimmed;
    }

    // Any step outside the names, a negative one included, reads as Auto-Advance.
    return autoAdvanceText;
}

juce::String VeltraneSectionParameter::getText (float normalisedValue, int) const
{
    const auto names = sections.getSectionNames();
    return textForStep (names, stepForValue (normalisedValue, stepCountFor (names.size())));
}

float VeltraneSectionParameter::getValueForText (const juce::String& text) const
{
    const auto names = sections.getSectionNames();
    const auto steps = stepCountFor (names.size());
    const auto t = text.trim();

    // Auto-Advance is step names.size(); with no sections that is step 0 of 2, value 0.
    if (t.equalsIgnoreCase (autoAdvanceText))
        return valueForStep (names.size(), steps);

    for (int i = 0; i < names.size(); ++i)
        if (names[i].trim().equalsIgnoreCase (t))
            return valueForStep (i, steps);

    // Otherwise the text is read as a 1-based step: "2" with 3 sections gives step 1, value 1/3;
    // larger numbers clamp to the last step, and text that is not a number reads as 0 and gives 0.
    const auto number = t.getIntValue();
    return number < 1 ? 0.0f : valueForStep (juce::jmin (steps, number) - 1, steps);
}

juce::StringArray VeltraneSectionParameter::getAllValueStrings() const
{
    const auto names = sections.getSectionNames();
    juce::StringArray texts;

    for (int step = 0; step < stepCountFor (names.size()); ++step)
        texts.add (textForStep (names, step));

    return texts;
}

const juce::NormalisableRange<float>& VeltraneSectionParameter::getNormalisableRange() const
{
    // Interval 0 keeps the range continuous; the steps come from getNumSteps, not from this range.
    static const juce::NormalisableRange<float> range (0.0f, 1.0f, 0.0f, 1.0f);
    return range;
}
