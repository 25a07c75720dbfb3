/*
 * Builds the seven tree parameters and the fixed ID and choice-name lists they use. The ID array,
 * the TreeParameter positions and the add order in createParameterLayout share one parameter-set
 * order, so reordering one alone pairs indices with the wrong parameter. Each list is a
 * function-local static, built on first call and returned by reference.
 */
#include "processor/ParameterLayout.h"

#include "processor/model/SongModel.h"

const std::array<const char*, treeParameterCount>& treeParameterIds()
{
    // Entry i must be the ID of TreeParameter i, since callers index this array by that position.
    static const std::array<const char*, treeParameterCount> ids { ParameterIds::syncMode, ParameterIds::outputLayerMode,
                                                                   ParameterIds::bassLegato, ParameterIds::bodyLegato,
                                                                   ParameterIds::shimmerLegato, ParameterIds::bodyVoicing,
                                                                   ParameterIds::shimmerVoicing };
    return ids;
}

const juce::StringArray& outputLayerModeNames()
{
    // The position of a name is the stored mode value, and SavedState range-checks loaded modes
    // against these seven.
    static const juce::StringArray names { "All", "Bass", "Body", "Shimmer", "Bass + Body", "Bass + Shimmer", "Body + Shimmer" };
    return names;
}

const juce::StringArray& syncModeNames()
{
    static const juce::StringArray names { "Off", "Leader", "Follower" };
    return names;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Choice = juce::AudioParameterChoice;
    using Bool = juce::AudioParameterBool;
    const auto id = [] (const char* name) { return juce::ParameterID { name, ParameterIds::versionHint }; };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // Defaults: both choices start at index 0, only bass legato starts off, and the two voicings
    // start at index 2 of voicingStyleNames.
    layout.add (std::make_unique<Choice> (id (ParameterIds::syncMode), "Sync Mode", syncModeNames(), 0),
                std::make_unique<Choice> (id (ParameterIds::outputLayerMode), "Output Layer", outputLayerModeNames(), 0),
                std::make_unique<Bool> (id (ParameterIds::bassLegato), "Bass Legato", false),
                std::make_unique<Bool> (id (ParameterIds::bodyLegato), "Body Legato", true),
                std::make_unique<Bool> (id (ParameterIds::shimmerLegato), "Shimmer Legato", true),
                std::make_unique<Choice> (id (ParameterIds::bodyVoicing), "Body Voicing", voicingStyleNames(), 2),
                std::make_unique<Choice> (id (ParameterIds::shimmerVoicing), "Shimmer Voicing", voicingStyleNames(), 2));
    return layout;
}
