#pragma once

#include "editor/EditorStatus.h"
#include "kit/interface/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

/*  Drawing helpers the editor's look-and-feels and small components share. Message thread only (they read
    the current theme). */

namespace EditorDrawing
{
using tavrin::themeColour;

/** Custom colour ids the look-and-feels read: a role tab's accent and a tinted toggle's or pill's accent. */
constexpr int roleTabAccentColourId = 0x2001101;
constexpr int tintAccentColourId = 0x2001102;

/** A button's shape: inset 0.5, corners 4, each rounded only when neither of its edges is connected. */
juce::Path buttonShape (const juce::Button& button);

/** The focus ring (2 px in the focus-ring colour) while keyboard navigation is active, the component is
    enabled and has the keyboard focus. */
void drawFocusRing (juce::Graphics& g, const juce::Component& component, const juce::Path& shape);

/** The colour of a status class, raised to 4.5 against surface0 (neutral is subtext1). */
juce::Colour statusColour (StatusColour colour);

/** Sets the fills and texts of a toggle tinted with a layer colour, and gives it the pill look. */
void applyTintedToggleColours (juce::Button& button, juce::Colour tint, juce::LookAndFeel& pillLookAndFeel);
} // namespace EditorDrawing
