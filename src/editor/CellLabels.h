#pragma once

#include "editing/CellLabel.h"
#include "harmony/ProgressionTokens.h"

#include <vector>

/** The piano roll's header labels for a progression's tokens in a key: symbol ("Rest" for a rest), length,
    the harmonic marker, and, when the scale is known, whether each chord fits it, with the roman numeral of
    a fitting chord that has no marker. Pure. */
std::vector<CellLabel> buildCellLabels (const std::vector<ProgressionToken>& tokens, const juce::String& rootKey,
                                        const juce::String& scaleName);
