#pragma once

#include "processor/compile/CompiledTypes.h"
#include "processor/model/SongModel.h"
#include "sync/SharedSnapshot.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace InstanceSync
{

/** Keys of the payload that instances exchange, beside its writer and reader. */
namespace PayloadKeys
{
    inline constexpr const char* progression         = "progression";
    inline constexpr const char* rootKey             = "rootKey";
    inline constexpr const char* scale               = "scale";
    inline constexpr const char* songRootKey         = "songRootKey";
    inline constexpr const char* songScale           = "songScale";
    inline constexpr const char* suggestedBpm        = "suggestedBpm";
    inline constexpr const char* sectionPlaybackMode = "sectionPlaybackMode";
    inline constexpr const char* sections            = "sections";
    inline constexpr const char* layers              = "layers";
    inline constexpr const char* name                = "name";
    inline constexpr const char* ownScale            = "ownScale";
    inline constexpr const char* bass                = "bass";
    inline constexpr const char* body                = "body";
    inline constexpr const char* shimmer             = "shimmer";
    inline constexpr const char* loopSection         = "loopSection";
    inline constexpr const char* advanceSections     = "advanceSections";
}

/** A section as a payload section object: the portable section object with the section's own
    key, scale name, own-scale flag and tempo text set over it (without `layers`). Any thread. */
juce::var sectionToSharedJson (const SectionMode::SectionData& section);

/** The notes one compiled section plays on its Bass, Body and Shimmer layers: per layer present only
    when it has notes, each note [MIDI note, start beats, length beats, 110], by start then note. Any thread. */
juce::var layersToJson (const CompiledSnapshot& snapshot);

/** A section read from a payload section object over `base`: the portable reader first (its failure
    keeps base), then the payload's own name, progression, key, scale, own-scale flag and tempo. */
SectionMode::SectionData sharedSectionFromJson (const SectionMode::SectionData& base, const juce::var& object);

/** True when both lists hold sections that sound and show the same once shared: names, progressions,
    keys, tempos, the three voicings, the arrangement flags and the layer octaves. */
bool sectionsEqualForSync (const SectionList& a, const SectionList& b);

/** Builds payloads and keeps each section's note lists between builds, keyed by what the section
    compiles from, so a change of selection or a lease renewal does not convert the notes again.
    Message thread (builds hold the cache's own lock for their whole section loop). */
class SharedPayloadBuilder
{
public:
    SharedPayloadBuilder() = default;

    /** The payload object of a model copy. `bank` may be older than the model; its notes are used for
        a section only when its compile key matches, or by position when `bankIsCurrent`. */
    juce::var build (const PersistentState& model, const std::shared_ptr<const CompiledSectionBank>& bank,
                     bool bankIsCurrent);

    /** The number of cached layer objects (one per distinct compile key of the last build). */
    int cachedLayerCount() const;

private:
    using LayerMap = std::map<juce::String, juce::var>;

    juce::var sectionLayersFor (const SectionMode::SectionData& section, const juce::String& defaultDuration,
                                const CompiledSectionBank* bank, const CompiledSnapshot* candidate,
                                bool bankIsCurrent, LayerMap& found, LayerMap& fallback) const;

    juce::CriticalSection cacheLock;
    LayerMap cache;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedPayloadBuilder)
};

/** What a follower makes of a received payload. */
struct ReceivedPayload
{
    /** False when nothing would change: nothing is to be stored or compiled. */
    bool changed = false;

    /** True when only the selection and workspace moved over unchanged sections: the model can be
        updated in place instead of replaced. */
    bool inPlace = false;

    /** The model to adopt. */
    PersistentState after;
};

/** Applies a received snapshot to a copy of the follower's model (`before`): workspace, keys, tempo,
    playback mode, up to 32 sections and the selection; the result is marked a Follower of
    `persistentId`. A payload that is not an object changes nothing. Any thread; pure. */
ReceivedPayload applySharedPayload (const PersistentState& before, const SharedSnapshot& snapshot,
                                    const juce::String& persistentId);

} // namespace InstanceSync
