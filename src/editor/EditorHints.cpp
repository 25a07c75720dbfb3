/*
 * Looks up hover-hint text by widget name. Two widgets get text that depends on Context; every
 * other name is looked up in a fixed name-to-text map built on first use. hasHint checks the same
 * two names plus the map, so it is true exactly when hintFor returns non-empty text.
 * outputDescription is a separate fixed mapping for the output pills.
 */
#include "editor/EditorHints.h"

#include <map>

namespace EditorHints
{

namespace
{

const std::map<std::string, juce::String>& fixedHints()
{
    // A function-local static, built once on the first call (thread-safe initialisation in C++11)
    // and shared afterwards. Keys must match widget names exactly; a misspelt key simply means
    // that widget gets no hint.
    static const std::map<std::string, juce::String> hints {
        { "moodGeneratorButton", "Open mood-based chord generator" },
        { "projectsButton", "Save, load, or delete local projects" },
        { "chordPresetButton", "Import/export chord preset as JSON" },
        { "autoAdvanceButton", "Auto-Advance: Follow the DAW playhead through Sections; the last returns to the first" },
        { "bpmValueLabel", "Recommended range only; DAW tempo is unchanged" },
        { "bassAddOctaveToggle", "Bass: Add a lower octave for extra weight" },
        { "bassAddFifthToggle", "Bass: Add the fifth for power-chord or cinematic weight" },
        { "bodyAddRootToggle", "Body: Include the root in the chord layer" },
        { "bodyAddFifthToggle", "Body: Include the fifth in the chord layer" },
        { "bodyShimmerTonesToggle", "Body includes written Shimmer color tones" },
        { "bodyVoicingKnob", "Drag to change voicing; right-click for exact choices" },
        { "shimmerVoicingKnob", "Drag to change voicing; right-click for exact choices" },
        { "bassOctaveKnob", "Drag to change octave; right-click for exact choices" },
        { "bodyOctaveKnob", "Drag to change octave; right-click for exact choices" },
        { "shimmerOctaveKnob", "Drag to change octave; right-click for exact choices" },
        { "shimmerOffButton", "No separate Shimmer lane" },
        { "shimmerTopButton", "One high note from the voicing." },
        { "shimmerColorButton", "Written 7ths, 9ths, 11ths, 13ths, #11s, etc." },
        { "shimmerHaloButton", "Color notes plus an extra shimmer chord anchor." },
        { "syncOffButton", "Keep this Veltrane instance independent" },
        { "syncFollowerButton", "Follow the shared musical context from the active leader" },
        { "bassTab", "Show Bass arrangement controls" },
        { "bodyTab", "Show Body arrangement controls" },
        { "shimmerTab", "Show Shimmer arrangement controls" },
        { "legatoToggle", "Tie common notes for the selected voice" },
    };
    return hints;
}

} // namespace

juce::String hintFor (const std::string& widget, const Context& context)
{
    if (widget == "helpButton")
        return context.updateAvailable ? "Update available - show details" : "Show Help";

    if (widget == "syncLeaderButton")
        return (context.leaderHeldByOther && ! context.isLeader)
                   ? "Another Veltrane leader is active; click to take over"
                   : "Publish progression, key, scale, BPM, and sections to followers";

    const auto& hints = fixedHints();
    const auto found = hints.find (widget);
    // An unknown name yields an empty string, which means the widget has no hint.
    return found != hints.end() ? found->second : juce::String();
}

bool hasHint (const std::string& widget)
{
    // The two special names live outside the map, so they must be listed here as well as in
    // hintFor.
    return widget == "helpButton" || widget == "syncLeaderButton" || fixedHints().count (widget) > 0;
}

juce::String outputDescription (const std::string& pill, bool hasShimmerNotes)
{
    if (pill == "outputAllPill")     return "All voices active";
    if (pill == "outputBassPill")    return "Bass output voice";
    if (pill == "outputBodyPill")    return "Body output voice";
    // The Shimmer pill says it is unavailable when there are no Shimmer notes.
    if (pill == "outputShimmerPill") return hasShimmerNotes ? "Shimmer output voice" : "Shimmer unavailable";
    // Any other pill name gets an empty description.
    return {};
}

} // namespace EditorHints
