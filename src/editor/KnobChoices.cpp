/*
 * Maps octave and voicing knob values to combo ids, value texts and dial ticks; the ids offset the
 * values so that combo ids start at 1.
 */
#include "editor/KnobChoices.h"

#include <cmath>

namespace KnobChoices
{

// Clamped first, so -6 gives id 1 and 7 gives id 9.
int octaveComboId (int octave) noexcept { return juce::jlimit (-4, 4, octave) + 5; }

// The wider clamp lets ids 0 and 10 stand for -5 and 5.
int octaveFromComboId (int id) noexcept { return juce::jlimit (-5, 5, id - 5); }

int voicingComboId (int style) noexcept { return juce::jlimit (0, 6, style) + 1; }

int voicingStyleFromComboId (int id) noexcept
{
    switch (id)
    {
        case 1: return 0;
        case 2: return 1;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        case 7: return 6;
        // Id 3 and every unknown id fall here, to Smooth.
        default: return 2;
    }
}

juce::String octaveText (double value)
{
    const auto octave = juce::roundToInt (value);
    return octave > 0 ? "+" + juce::String (octave) : juce::String (octave);
}

juce::String voicingText (double value)
{
    static const char* const names[] { "None", "1st Inv", "Smooth", "Guitar", "Piano", "Bass", "Jazz" };
    const auto id = juce::roundToInt (value);
    return (id >= 1 && id <= 7) ? names[id - 1] : "Smooth";
}

int comboIdFromKnob (double value, bool octaveKnob) noexcept
{
    return juce::roundToInt (value) + (octaveKnob ? 5 : 0);
}

int tickCount (double minimum, double maximum, double interval) noexcept
{
    if (interval > 0.0 && maximum > minimum)
        return juce::jmax (juce::roundToInt ((maximum - minimum) / interval) + 1, 2);

    return 5;
}

int selectedTick (double value, double minimum, double interval, double proportion, int count) noexcept
{
    // Without an interval the proportion picks the tick: count 5 and proportion 0.6 give
    // round(2.4) = 2.
    const auto tick = interval > 0.0 ? juce::roundToInt ((value - minimum) / interval)
                                     : juce::roundToInt ((count - 1) * proportion);
    return juce::jlimit (0, juce::jmax (0, count - 1), tick);
}

} // namespace KnobChoices
