#pragma once

#include <juce_core/juce_core.h>

#include <string>

/*  The hover hints the status card shows for the editor's widgets, by member name. Separate texts from the
    tooltips (mostly without the final full stop). Pure; any thread. */

namespace EditorHints
{
/** What the hints depend on besides the widget. */
struct Context
{
    bool updateAvailable = false;
    bool leaderHeldByOther = false;
    bool isLeader = false;
};

/** The hint for a widget, or an empty string when it has none. */
juce::String hintFor (const std::string& widget, const Context& context);

/** True when the widget has a hint (its exit clears the hint label). */
bool hasHint (const std::string& widget);

/** The description of an output pill shown in the outputs card. */
juce::String outputDescription (const std::string& pill, bool hasShimmerNotes);
} // namespace EditorHints
