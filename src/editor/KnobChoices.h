#pragma once

#include <juce_core/juce_core.h>

/*  The octave and voicing knobs' numbers: combo ids, value texts and dial ticks. Each knob shows a value
    whose hidden combo box holds what reaches the processor. Pure; any thread. */

namespace KnobChoices
{
/** Octave combo ids run 1..9 for -4..+4. */
int octaveComboId (int octave) noexcept;

/** The octave a combo id stands for, kept within the model's -5..5. */
int octaveFromComboId (int id) noexcept;

/** Voicing combo ids are the voicing style + 1 (1..7). */
int voicingComboId (int style) noexcept;

/** The voicing style a combo id stands for: ids 1, 2, 4..7 map back, anything else is Smooth (2). */
int voicingStyleFromComboId (int id) noexcept;

/** "0", "-n" or "+n". */
juce::String octaveText (double value);

/** "None", "1st Inv", "Smooth", "Guitar", "Piano", "Bass", "Jazz"; any other value "Smooth". */
juce::String voicingText (double value);

/** The id a knob's value selects in its combo box. */
int comboIdFromKnob (double value, bool octaveKnob) noexcept;

/** The number of ticks on a dial: one per step when the range has an interval, else 5. */
int tickCount (double minimum, double maximum, double interval) noexcept;

/** The tick the value stands on. */
int selectedTick (double value, double minimum, double interval, double proportion, int count) noexcept;
} // namespace KnobChoices
