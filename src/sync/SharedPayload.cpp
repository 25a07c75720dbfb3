/*
 * Converts a song model to and from the JSON payload that instances share, and attaches each
 * section's compiled notes. On the sending side, SharedPayloadBuilder::build writes the workspace
 * fields and one object per section, and gets each section's layers from sectionLayersFor. That
 * lookup reuses note lists from a cache keyed by the section's compile key, so notes are converted
 * only on a miss. On the receiving side, applySharedPayload overlays a snapshot onto a copy of the
 * follower's model. It refuses payloads with overlong progressions, and reports whether anything
 * changed and whether the update can happen in place. sectionsEqualForSync decides which section
 * differences count for that report.
 */
#include "sync/SharedPayload.h"

#include "processor/compile/MidiExport.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"
#include "processor/compile/SectionBank.h"

#include <algorithm>
#include <cmath>

namespace InstanceSync
{

namespace Keys = PayloadKeys;

namespace
{
    // Every exported note gets this fixed velocity; nothing per note is taken from the compiled
    // spans.
    constexpr int noteVelocity = 110;
    // Multiplies compiled ticks into beats. For example, a span starting at tick 256 and lasting
    // 96 ticks becomes start 2.0 and length 0.75 beats.
    constexpr double beatsPerTick = 0.0078125;

    juce::var makeObject()
    {
        return juce::var (new juce::DynamicObject());
    }

    // Rounds to six decimals by scaling by a million, rounding, then scaling back. For example,
    // 0.12345678 becomes 0.123457.
    double roundedTo6Places (double value)
    {
        return std::round (value * 1000000.0) / 1000000.0; // halves away from zero
    }

    // Tells a missing member apart from a present but empty one; applySharedPayload needs this to
    // decide whether the payload carries a song key at all. A non-object var has no members.
    bool hasMember (const juce::var& object, const char* key)
    {
        return object.hasProperty (key);
    }

    // A missing member, or a non-object var, gives the fallback. A present member of any type is
    // turned to text, so a number reads as its digits.
    juce::String textOr (const juce::var& object, const char* key, const juce::String& fallback)
    {
        return object.getProperty (key, fallback).toString();
    }

    // The project document's limits: a longer progression from another instance would stall the
    // compiler, so such a payload is refused whole and the follower keeps its song.
    bool holdsOverlongProgression (const juce::var& payload)
    {
        // Any non-empty message from the limit check counts as overlong. The workspace progression
        // is checked first, then each section element's, and the first hit ends the search.
        if (checkProgressionLimits ({}, textOr (payload, Keys::progression, {})).isNotEmpty())
            return true;

        // A missing or non-array sections member gives a null pointer, so only the workspace
        // progression is checked.
        if (const auto* elements = payload[Keys::sections].getArray())
            for (const auto& element : *elements)
                if (checkProgressionLimits ({}, textOr (element, Keys::progression, {})).isNotEmpty())
                    return true;

        return false;
    }

    // Returns null for a negative index or one past the end, for example a selection index left
    // over from a longer list.
    const SectionMode::SectionData* sectionAt (const SectionList& sections, int index)
    {
        return juce::isPositiveAndBelow (index, sections.size()) ? &sections.getReference (index) : nullptr;
    }

    // Builds the key the same way as for a model section, so a snapshot compiled from equal
    // section data and default duration matches that section in sectionLayersFor.
    juce::String compileKeyOf (const CompiledSnapshot& snapshot)
    {
        return makeSectionCompileKey (snapshot.section, snapshot.defaultDuration);
    }
}

//==============================================================================
juce::var sectionToSharedJson (const SectionMode::SectionData& section)
{
    auto json = sectionToJson (section);

    // A non-object result from the portable writer is returned unchanged, without the four shared
    // members.
    if (auto* object = json.getDynamicObject())
    {
        // setProperty replaces an existing member in place and appends a new one.
        object->setProperty (Keys::rootKey, section.rootKey);
        object->setProperty (Keys::scale, section.scale);
        object->setProperty (Keys::ownScale, section.ownScale);
        object->setProperty (Keys::suggestedBpm, section.suggestedBpm);
    }

    return json;
}

juce::var layersToJson (const CompiledSnapshot& snapshot)
{
    auto json = makeObject();
    // Layer numbers 1 to 3 index this array after subtracting one, so layer 1 maps to bass and
    // layer 3 to shimmer.
    const char* const names[] { Keys::bass, Keys::body, Keys::shimmer };

    for (int layer = 1; layer <= 3; ++layer)
    {
        // A layer without notes is left out entirely, so a silent section gives an empty layers
        // object.
        auto spans = layerNoteSpans (snapshot, layer);

        if (spans.empty())
            continue;

        // Orders notes by start tick, then by note, so notes starting together are listed low to
        // high. Stable sorting keeps exact duplicates in their source order.
        std::stable_sort (spans.begin(), spans.end(), [] (const NoteSpan& a, const NoteSpan& b)
        {
            return a.startTick != b.startTick ? a.startTick < b.startTick : a.note < b.note;
        });

        juce::Array<juce::var> notes;
        notes.ensureStorageAllocated ((int) spans.size());

        for (const auto& span : spans)
        {
            juce::Array<juce::var> entry;
            entry.add (span.note);
            // Each entry is [note, start, length, velocity]. For example, note 48 from tick 128 to
            // tick 320 becomes [48, 1.0, 1.5, 110].
            entry.add (roundedTo6Places (span.startTick * beatsPerTick));
            entry.add (roundedTo6Places ((span.endTick - span.startTick) * beatsPerTick));
            entry.add (noteVelocity);
            notes.add (juce::var (entry));
        }

        // json was made here as a DynamicObject, so the pointer is not null.
        json.getDynamicObject()->setProperty (names[layer - 1], juce::var (notes));
    }

    return json;
}

SectionMode::SectionData sharedSectionFromJson (const SectionMode::SectionData& base, const juce::var& object)
{
    auto result = base;
    // Parsing goes into a separate copy, so a reader that fails partway leaves result exactly
    // equal to base.
    auto read = base;
    juce::String error;

    if (sectionFromJson (object, read, error))
        result = read;

    // These members are read whatever the portable reader's outcome. Each present payload member
    // overrides the value so far; each missing one keeps it.
    result.name = textOr (object, Keys::name, result.name);
    result.progression = textOr (object, Keys::progression, result.progression);
    result.rootKey = textOr (object, Keys::rootKey, result.rootKey);
    result.scale = textOr (object, Keys::scale, result.scale);
    // Uses var's bool conversion. A missing member keeps the current flag.
    result.ownScale = (bool) object.getProperty (Keys::ownScale, result.ownScale);
    result.suggestedBpm = textOr (object, Keys::suggestedBpm, result.suggestedBpm);
    return result;
}

bool sectionsEqualForSync (const SectionList& a, const SectionList& b)
{
    // Lists of different lengths are unequal at once. Otherwise sections are compared pairwise by
    // index, so reordering sections counts as a change.
    if (a.size() != b.size())
        return false;

    for (int i = 0; i < a.size(); ++i)
    {
        const auto& x = a.getReference (i);
        const auto& y = b.getReference (i);

        // bassVoicing travels in the payload, so a change of it alone must count as a change.
        const bool equal = x.name == y.name && x.progression == y.progression && x.rootKey == y.rootKey
                        && x.scale == y.scale && x.ownScale == y.ownScale && x.suggestedBpm == y.suggestedBpm
                        && x.bassVoicing == y.bassVoicing && x.bodyVoicing == y.bodyVoicing
                        && x.shimmerVoicing == y.shimmerVoicing
                        && x.arrangeBassLegato == y.arrangeBassLegato && x.arrangeBodyLegato == y.arrangeBodyLegato
                        && x.arrangeShimmerLegato == y.arrangeShimmerLegato
                        && x.arrangeBassAddOctave == y.arrangeBassAddOctave && x.arrangeBassAddFifth == y.arrangeBassAddFifth
                        && x.arrangeBodyAddRoot == y.arrangeBodyAddRoot && x.arrangeBodyAddFifth == y.arrangeBodyAddFifth
                        && x.arrangeBodyWithShimmer == y.arrangeBodyWithShimmer
                        && x.arrangeShimmerTopNoteEnabled == y.arrangeShimmerTopNoteEnabled
                        && x.arrangeShimmerColorNotesEnabled == y.arrangeShimmerColorNotesEnabled
                        && x.bassOctave == y.bassOctave && x.bodyOctave == y.bodyOctave && x.shimmerOctave == y.shimmerOctave;

        if (! equal)
            return false;
    }

    return true;
}

//==============================================================================
juce::var SharedPayloadBuilder::build (const PersistentState& model, const std::shared_ptr<const CompiledSectionBank>& bank,
                                       bool bankIsCurrent)
{
    auto json = makeObject();
    auto& payload = *json.getDynamicObject();
    payload.setProperty (Keys::progression, model.progression);
    payload.setProperty (Keys::rootKey, model.currentRootKey);
    payload.setProperty (Keys::scale, model.currentScaleName);
    payload.setProperty (Keys::songRootKey, model.songRootKey);
    payload.setProperty (Keys::songScale, model.songScaleName);
    payload.setProperty (Keys::suggestedBpm, model.currentSuggestedBpm);
    // Mode 1 is written as advanceSections; any other value is written as loopSection.
    payload.setProperty (Keys::sectionPlaybackMode, model.sectionPlaybackMode == 1 ? Keys::advanceSections : Keys::loopSection);

    // The lock is held across the whole loop and the cache swap, so cachedLayerCount never sees a
    // half-built cache.
    const juce::ScopedLock sl (cacheLock);
    // found collects layers matched by compile key and becomes the next cache. fallback holds
    // layers taken by position, or left empty; these are shared within this build but never
    // cached.
    LayerMap found, fallback;
    juce::Array<juce::var> sections;
    const auto* bankPtr = bank.get();
    // Bank sections pair with model sections by index only when the counts match. For example, a
    // bank of 3 against a model of 4 gives no position candidates at all.
    const bool byPosition = bankPtr != nullptr && (int) bankPtr->sections.size() == model.sections.size();

    for (int i = 0; i < model.sections.size(); ++i)
    {
        const auto& section = model.sections.getReference (i);
        const auto* candidate = byPosition ? bankPtr->sections[(size_t) i].get() : nullptr;
        auto object = sectionToSharedJson (section);

        if (auto* o = object.getDynamicObject())
            o->setProperty (Keys::layers, sectionLayersFor (section, model.defaultDuration, bankPtr, candidate,
                                                            bankIsCurrent, found, fallback));

        sections.add (object);
    }

    payload.setProperty (Keys::sections, sections);

    // A song with no sections shares its workspace as a single top-level layers member. The bank's
    // workspace snapshot serves as its position candidate.
    if (model.sections.isEmpty())
    {
        const auto* candidate = bankPtr != nullptr ? bankPtr->workspace.get() : nullptr;
        payload.setProperty (Keys::layers, sectionLayersFor (makeWorkspaceSection (model), model.defaultDuration, bankPtr,
                                                             candidate, bankIsCurrent, found, fallback));
    }

    // Swapping in found drops cache entries that no section of this build matched.
    cache = std::move (found);
    return json;
}

juce::var SharedPayloadBuilder::sectionLayersFor (const SectionMode::SectionData& section, const juce::String& defaultDuration,
                                                  const CompiledSectionBank* bank, const CompiledSnapshot* candidate,
                                                  bool bankIsCurrent, LayerMap& found, LayerMap& fallback) const
{
    // Lookups run from cheapest to costliest: this build's matches, this build's fallbacks, the
    // previous build's cache, then a search of the bank by key. Only the bank search, or the
    // position candidate, converts notes.
    const auto key = makeSectionCompileKey (section, defaultDuration);

    if (const auto it = found.find (key); it != found.end())
        return it->second;

    if (const auto it = fallback.find (key); it != fallback.end())
        return it->second;

    // A hit in the previous cache is copied into found, so it carries over into the next cache.
    if (const auto it = cache.find (key); it != cache.end())
        return found[key] = it->second;

    if (bank != nullptr)
    {
        // The workspace snapshot is tried before the sections. A matching snapshot at any index
        // serves, so sections with equal data share one conversion.
        if (bank->workspace != nullptr && compileKeyOf (*bank->workspace) == key)
            return found[key] = layersToJson (*bank->workspace);

        for (const auto& snapshot : bank->sections)
            if (snapshot != nullptr && compileKeyOf (*snapshot) == key)
                return found[key] = layersToJson (*snapshot);
    }

    // A bank that is behind the model gives no notes for this section rather than another section's.
    return fallback[key] = (bankIsCurrent && candidate != nullptr) ? layersToJson (*candidate) : makeObject();
}

int SharedPayloadBuilder::cachedLayerCount() const
{
    // Takes the same lock as build, so the count always reflects a finished build.
    const juce::ScopedLock sl (cacheLock);
    return (int) cache.size();
}

//==============================================================================
ReceivedPayload applySharedPayload (const PersistentState& before, const SharedSnapshot& snapshot,
                                    const juce::String& persistentId)
{
    // Starts as an unchanged copy with changed and inPlace false; a refused payload returns
    // exactly this.
    ReceivedPayload result;
    result.after = before;
    const auto& payload = snapshot.payload;

    // The payload is refused whole before any field is touched.
    if (! payload.isObject() || holdsOverlongProgression (payload))
        return result;

    auto& after = result.after;
    // The workspace is captured before it is overwritten. Received sections beyond before's list
    // are read over the old workspace values.
    const auto workspace = makeWorkspaceSection (after);

    after.progression = textOr (payload, Keys::progression, after.progression);
    after.currentRootKey = textOr (payload, Keys::rootKey, after.currentRootKey);
    after.currentScaleName = textOr (payload, Keys::scale, after.currentScaleName);

    // If either song member is present, both are read, each keeping the follower's value when
    // missing.
    const bool hasSongKey = hasMember (payload, Keys::songScale) || hasMember (payload, Keys::songRootKey);

    if (hasSongKey)
    {
        after.songRootKey = textOr (payload, Keys::songRootKey, after.songRootKey);
        after.songScaleName = textOr (payload, Keys::songScale, after.songScaleName);
    }

    after.currentSuggestedBpm = textOr (payload, Keys::suggestedBpm, after.currentSuggestedBpm);

    // A missing mode means loop. An unrecognised mode name leaves the follower's mode as it was.
    if (! hasMember (payload, Keys::sectionPlaybackMode))
        after.sectionPlaybackMode = 0;
    else if (const auto mode = payload[Keys::sectionPlaybackMode].toString(); mode == Keys::loopSection)
        after.sectionPlaybackMode = 0;
    else if (mode == Keys::advanceSections)
        after.sectionPlaybackMode = 1;

    if (const auto* elements = payload[Keys::sections].getArray())
    {
        SectionList received;

        for (const auto& element : *elements)
        {
            // Reading stops at maxSections accepted elements. Skipped non-object elements do not
            // count toward that limit.
            if (received.size() >= maxSections)
                break;

            if (! element.isObject())
                continue;

            // Each element is read over the follower's section at the same accepted index, so
            // members the payload omits keep that section's values. For example, a fifth element
            // received with four sections before is read over the workspace.
            const auto index = received.size();
            const auto& base = juce::isPositiveAndBelow (index, before.sections.size()) ? before.sections.getReference (index)
                                                                                      : workspace;
            received.add (sharedSectionFromJson (base, element));
        }

        // Runs only when the payload carries no song key, using the song key kept from before.
        if (! hasSongKey)
            normaliseSectionScales (received, after.songRootKey, after.songScaleName, true);

        // A sections array with no object elements leaves the follower's sections and selection
        // untouched.
        if (! received.isEmpty())
        {
            after.sections = received;
            // The sender's index is clamped into range. For example, -1 selects section 0, and 7
            // with five sections selects section 4.
            const auto selected = juce::jlimit (0, received.size() - 1, snapshot.activeSectionIndex);
            after.applySection (received.getReference (selected));
            after.selectedSectionViewIndex = selected;
        }
    }

    // These follower fields feed into changed, so the first payload from a new leader reports a
    // change even when the song itself is equal.
    after.syncMode = 2;
    after.syncInstanceId = persistentId;

    const bool sectionsEqual = sectionsEqualForSync (before.sections, after.sections);

    // Section differences that sectionsEqualForSync ignores do not make changed true.
    result.changed = before.progression != after.progression || before.currentRootKey != after.currentRootKey
                  || before.currentScaleName != after.currentScaleName || before.currentOwnScale != after.currentOwnScale
                  || before.songRootKey != after.songRootKey || before.songScaleName != after.songScaleName
                  || before.currentSuggestedBpm != after.currentSuggestedBpm
                  || before.selectedSectionViewIndex != after.selectedSectionViewIndex
                  || before.sectionPlaybackMode != after.sectionPlaybackMode || before.syncMode != after.syncMode
                  || before.syncInstanceId != after.syncInstanceId || ! sectionsEqual;

    // inPlace needs unchanged sections and an in-range selection whose fields equal the new
    // workspace. Without a selected section it stays false.
    if (const auto* selected = sectionAt (after.sections, after.selectedSectionViewIndex))
        result.inPlace = sectionsEqual && selected->progression == after.progression && selected->rootKey == after.currentRootKey
                      && selected->scale == after.currentScaleName && selected->ownScale == after.currentOwnScale
                      && selected->suggestedBpm == after.currentSuggestedBpm;

    return result;
}

} // namespace InstanceSync
