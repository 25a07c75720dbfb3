/*
 * Holds the processor's model accessors and mutators. Reads copy one field, or the whole
 * PersistentState, under modelLock. Writes go through changeModel, which applies the change and
 * rewrites saved state under the same lock. After the lock is released, follow-ups run:
 * regeneration requests, parameter pushes, host notes and sync publishes. Section operations also
 * post one-shot requests into sectionTransport before the Section parameter is set.
 * Portable-project import, validation and export, and MIDI export, all work on state copies. The
 * Result wrappers turn an empty error string into success.
 */
#include "processor/VeltraneProcessor.h"

#include "processor/compile/MidiExport.h"
#include "processor/model/PortableProject.h"
#include "processor/model/PortableProjectValidation.h"
#include "sync/VeltraneInstanceSync.h"

// The processor's getters and setters. Everything outside the processor reads and changes the song
// through these, on the message thread. The model lock is held only for the change and the saved-state
// rewrite; recompiling, parameter pushes and host notes come after it is released.

namespace
{
    // Styles 0 to 6 are kept; anything else becomes 2, e.g. 9 or -1 both map to 2.
    bool isVoicingStyle (int value) noexcept   { return value >= 0 && value <= 6; }
    int voicingOrSmooth (int value) noexcept   { return isVoicingStyle (value) ? value : 2; }
    // Out-of-range layer modes become 0, e.g. 7 maps to 0.
    int layerModeOrAll (int value) noexcept    { return value >= 0 && value <= 6 ? value : 0; }
    // Out-of-range voice tabs become 1, e.g. 3 or -1 both map to 1.
    int voiceTabOrBody (int value) noexcept    { return value >= 0 && value <= 2 ? value : 1; }
    int layerOctave (int value) noexcept       { return juce::jlimit (minLayerOctave, maxLayerOctave, value); }

    /** -1 below -1, else at most the last index (so -1 without sections). */
    int clampSectionIndex (int index, int count) noexcept
    {
        // With 4 sections: 9 becomes 3, -5 becomes -1, and -1 stays -1. With no sections, 2
        // becomes jmin (2, -1), which is -1.
        return index < -1 ? -1 : juce::jmin (index, count - 1);
    }

    /** The song never holds more than maxSections sections, whoever hands in the list. */
    SectionList firstSections (const SectionList& list)
    {
        SectionList result;

        // Entries are copied in order; a list longer than maxSections loses everything from index
        // maxSections on, and a shorter one is copied whole.
        for (int i = 0; i < juce::jmin (list.size(), maxSections); ++i)
            result.add (list.getReference (i));

        return result;
    }

    juce::Result toResult (const juce::String& message)
    {
        // Empty message means success; any other text becomes a failure carrying that text.
        return message.isEmpty() ? juce::Result::ok() : juce::Result::fail (message);
    }
}

//==============================================================================
template <typename Change>
void VeltraneProcessor::changeModel (Change&& change)
{
    // The saved-state rewrite runs inside the same lock as the change, so no other writer's change
    // can slip between them.
    const juce::ScopedLock lock (modelLock);
    change (model);
    storePersistentState();
}

template <typename Field>
Field VeltraneProcessor::readModel (Field PersistentState::* field) const
{
    const juce::ScopedLock lock (modelLock);
    // Returns a copy, so the caller holds nothing that points into the model once the lock is
    // released.
    return model.*field;
}

void VeltraneProcessor::notifySectionStepsChanged()
{
    // Reports changed parameter info to the host. In this file, only assignSections and
    // replaceSections call it, and only when sectionListChanged says the list differs.
    updateHostDisplay (ChangeDetails().withParameterInfoChanged (true));
}

void VeltraneProcessor::requestSyncPublish()
{
    // Without an instance-sync object nothing is published.
    if (instanceSync != nullptr)
        instanceSync->requestPublish();
}

//==============================================================================
juce::String VeltraneProcessor::getProgression() const        { return readModel (&PersistentState::progression); }
int VeltraneProcessor::getBodyVoicing() const                 { return readModel (&PersistentState::bodyVoicing); }
int VeltraneProcessor::getShimmerVoicing() const              { return readModel (&PersistentState::shimmerVoicing); }
bool VeltraneProcessor::getBassLegato() const                 { return readModel (&PersistentState::bassLegato); }
bool VeltraneProcessor::getBodyLegato() const                 { return readModel (&PersistentState::bodyLegato); }
bool VeltraneProcessor::getShimmerLegato() const              { return readModel (&PersistentState::shimmerLegato); }
bool VeltraneProcessor::getArrangeBassAddOctave() const       { return readModel (&PersistentState::arrangeBassAddOctave); }
bool VeltraneProcessor::getArrangeBassAddFifth() const        { return readModel (&PersistentState::arrangeBassAddFifth); }
bool VeltraneProcessor::getArrangeBodyAddRoot() const         { return readModel (&PersistentState::arrangeBodyAddRoot); }
bool VeltraneProcessor::getArrangeBodyAddFifth() const        { return readModel (&PersistentState::arrangeBodyAddFifth); }
bool VeltraneProcessor::getArrangeBodyWithShimmer() const     { return readModel (&PersistentState::arrangeBodyWithShimmer); }
bool VeltraneProcessor::getArrangeShimmerTopNoteEnabled() const    { return readModel (&PersistentState::arrangeShimmerTopNoteEnabled); }
bool VeltraneProcessor::getArrangeShimmerColorNotesEnabled() const { return readModel (&PersistentState::arrangeShimmerColorNotesEnabled); }
int VeltraneProcessor::getBassOctave() const                  { return readModel (&PersistentState::bassOctave); }
int VeltraneProcessor::getBodyOctave() const                  { return readModel (&PersistentState::bodyOctave); }
int VeltraneProcessor::getShimmerOctave() const               { return readModel (&PersistentState::shimmerOctave); }
bool VeltraneProcessor::isMoodVisible() const                 { return readModel (&PersistentState::moodVisible); }
int VeltraneProcessor::getMoodId() const                      { return readModel (&PersistentState::moodId); }
int VeltraneProcessor::getMoodKeyId() const                   { return readModel (&PersistentState::moodKeyId); }
int VeltraneProcessor::getMoodBars() const                    { return readModel (&PersistentState::moodBars); }
bool VeltraneProcessor::getMoodFifthOfFifth() const           { return readModel (&PersistentState::moodFifthOfFifth); }
bool VeltraneProcessor::getMoodTritone() const                { return readModel (&PersistentState::moodTritone); }
bool VeltraneProcessor::getMoodChromaticMediant() const       { return readModel (&PersistentState::moodChromaticMediant); }
bool VeltraneProcessor::getMoodSlashChords() const            { return readModel (&PersistentState::moodSlashChords); }
juce::String VeltraneProcessor::getCurrentScaleName() const   { return readModel (&PersistentState::currentScaleName); }
juce::String VeltraneProcessor::getCurrentRootKey() const     { return readModel (&PersistentState::currentRootKey); }
juce::String VeltraneProcessor::getCurrentSuggestedBpm() const { return readModel (&PersistentState::currentSuggestedBpm); }
juce::String VeltraneProcessor::getSongScaleName() const      { return readModel (&PersistentState::songScaleName); }
juce::String VeltraneProcessor::getSongRootKey() const        { return readModel (&PersistentState::songRootKey); }
int VeltraneProcessor::getSectionPlaybackMode() const         { return readModel (&PersistentState::sectionPlaybackMode); }

int VeltraneProcessor::getSelectedArrangementVoiceTab() const
{
    // The stored tab is range-checked on read as well, so an out-of-range stored value reads as 1.
    return voiceTabOrBody (readModel (&PersistentState::selectedArrangementVoiceTab));
}

int VeltraneProcessor::getSelectedSectionIndex() const
{
    const juce::ScopedLock lock (modelLock);
    // Clamped on read, so an index left past the end reads as the last section, or as -1 when
    // there are none.
    return clampSectionIndex (model.selectedSectionViewIndex, model.sections.size());
}

PersistentState VeltraneProcessor::copyPersistentState() const
{
    const juce::ScopedLock lock (modelLock);
    return model;
}

SectionMode::SectionData VeltraneProcessor::getWorkspaceSection() const
{
    // Built from a copy, so makeWorkspaceSection runs without the model lock.
    return makeWorkspaceSection (copyPersistentState());
}

int VeltraneProcessor::getOutputLayerMode() const noexcept
{
    // Reads the atomic mirror that setOutputLayerMode writes, so no model lock is taken; the value
    // is range-mapped again on the way out.
    return layerModeOrAll (audioOutputLayerMode.load (std::memory_order_relaxed));
}

//==============================================================================
template <typename Field>
void VeltraneProcessor::storeField (Field PersistentState::* field, const Field& value, int followUps)
{
    // The field is assigned under the lock. The followUps bits then decide the follow-ups, always
    // in this order: regenerate, pushParameters, publish. A value carrying none of these bits only
    // stores the field.
    changeModel ([&] (PersistentState& m) { m.*field = value; });

    if ((followUps & regenerate) != 0)
        requestRegeneration();

    if ((followUps & pushParameters) != 0)
        pushStateToParameters (false);

    if ((followUps & publish) != 0)
        requestSyncPublish();
}

// The arrangement toggles ask for the regenerate follow-up and nothing else.
void VeltraneProcessor::setArrangeBassAddOctave (bool v)     { storeField (&PersistentState::arrangeBassAddOctave, v, regenerate); }
void VeltraneProcessor::setArrangeBassAddFifth (bool v)      { storeField (&PersistentState::arrangeBassAddFifth, v, regenerate); }
void VeltraneProcessor::setArrangeBodyAddRoot (bool v)       { storeField (&PersistentState::arrangeBodyAddRoot, v, regenerate); }
void VeltraneProcessor::setArrangeBodyAddFifth (bool v)      { storeField (&PersistentState::arrangeBodyAddFifth, v, regenerate); }
void VeltraneProcessor::setArrangeBodyWithShimmer (bool v)   { storeField (&PersistentState::arrangeBodyWithShimmer, v, regenerate); }
void VeltraneProcessor::setArrangeShimmerTopNoteEnabled (bool v)    { storeField (&PersistentState::arrangeShimmerTopNoteEnabled, v, regenerate); }
void VeltraneProcessor::setArrangeShimmerColorNotesEnabled (bool v) { storeField (&PersistentState::arrangeShimmerColorNotesEnabled, v, regenerate); }
// Octaves are clamped before storing, e.g. anything above maxLayerOctave is stored as
// maxLayerOctave.
void VeltraneProcessor::setBassOctave (int v)                { storeField (&PersistentState::bassOctave, layerOctave (v), regenerate); }
void VeltraneProcessor::setBodyOctave (int v)                { storeField (&PersistentState::bodyOctave, layerOctave (v), regenerate); }
void VeltraneProcessor::setShimmerOctave (int v)             { storeField (&PersistentState::shimmerOctave, layerOctave (v), regenerate); }
// The legato setters also push the state to parameters, after the regeneration request.
void VeltraneProcessor::setBassLegato (bool v)               { storeField (&PersistentState::bassLegato, v, regenerate | pushParameters); }
void VeltraneProcessor::setBodyLegato (bool v)               { storeField (&PersistentState::bodyLegato, v, regenerate | pushParameters); }
void VeltraneProcessor::setShimmerLegato (bool v)            { storeField (&PersistentState::shimmerLegato, v, regenerate | pushParameters); }
void VeltraneProcessor::setMoodVisible (bool v)              { storeField (&PersistentState::moodVisible, v, storeOnly); }
void VeltraneProcessor::setMoodFifthOfFifth (bool v)         { storeField (&PersistentState::moodFifthOfFifth, v, storeOnly); }
void VeltraneProcessor::setMoodTritone (bool v)              { storeField (&PersistentState::moodTritone, v, storeOnly); }
void VeltraneProcessor::setMoodChromaticMediant (bool v)     { storeField (&PersistentState::moodChromaticMediant, v, storeOnly); }
void VeltraneProcessor::setMoodSlashChords (bool v)          { storeField (&PersistentState::moodSlashChords, v, storeOnly); }
void VeltraneProcessor::setMoodId (int v)                    { storeField (&PersistentState::moodId, v, storeOnly); }
void VeltraneProcessor::setMoodKeyId (int v)                 { storeField (&PersistentState::moodKeyId, v, storeOnly); }
void VeltraneProcessor::setMoodBars (int v)                  { storeField (&PersistentState::moodBars, v, storeOnly); }
// Among these single-field setters, only the progression text is also published to sync.
void VeltraneProcessor::setProgression (const juce::String& v) { storeField (&PersistentState::progression, v, regenerate | publish); }

// inversionType always gets the same value as bodyVoicing, e.g. style 8 stores 2 in both.
void VeltraneProcessor::setBodyVoicing (int style)
{
    // Out-of-range styles become Smooth here as they do from the host parameter, so the model,
    // the parameter and the compiler agree.
    changeModel ([&] (PersistentState& m) { m.bodyVoicing = m.inversionType = voicingOrSmooth (style); });
    requestRegeneration();
    pushStateToParameters (false);
}

void VeltraneProcessor::setShimmerVoicing (int style)
{
    changeModel ([&] (PersistentState& m) { m.shimmerVoicing = voicingOrSmooth (style); });
    requestRegeneration();
    pushStateToParameters (false);
}

void VeltraneProcessor::setOutputLayerMode (int mode)
{
    const auto layerMode = layerModeOrAll (mode);
    changeModel ([&] (PersistentState& m) { m.outputLayerMode = layerMode; });
    // The atomic copy is updated after the model, for lock-free reads through getOutputLayerMode.
    // No regeneration is requested for this setter.
    audioOutputLayerMode.store (layerMode, std::memory_order_relaxed);
    pushStateToParameters (false);
}

void VeltraneProcessor::setSelectedArrangementVoiceTab (int tab)
{
    const auto v = voiceTabOrBody (tab);
    const juce::ScopedLock lock (modelLock);

    // State is saved only when the tab actually changes, and nothing else is triggered.
    if (model.selectedArrangementVoiceTab != v)
    {
        model.selectedArrangementVoiceTab = v;
        storePersistentState();
    }
}

void VeltraneProcessor::setSongScale (const juce::String& rootKey, const juce::String& scaleName)
{
    changeModel ([&] (PersistentState& m)
    {
        m.songRootKey = rootKey;
        m.songScaleName = scaleName;

        // Sections flagged ownScale keep their key and scale; all others follow the song. The
        // workspace's current scale follows the same rule through currentOwnScale.
        for (auto& section : m.sections)
        {
            if (! section.ownScale)
            {
                section.rootKey = rootKey;
                section.scale = scaleName;
            }
        }

        if (! m.currentOwnScale)
        {
            m.currentRootKey = rootKey;
            m.currentScaleName = scaleName;
        }
    });

    requestRegeneration();
    requestSyncPublish();
}

void VeltraneProcessor::setSectionScale (int index, bool ownScale, const juce::String& rootKey, const juce::String& scaleName)
{
    {
        const juce::ScopedLock lock (modelLock);

        // An out-of-range index changes nothing and skips regeneration and publish.
        if (! juce::isPositiveAndBelow (index, model.sections.size()))
            return;

        auto& section = model.sections.getReference (index);
        section.ownScale = ownScale;
        // With ownScale off, the given key and scale are ignored and the section takes the song's
        // key and scale.
        section.rootKey = ownScale ? rootKey : model.songRootKey;
        section.scale = ownScale ? scaleName : model.songScaleName;

        // If the edited section is the selected one, the workspace's current scale fields are
        // copied from it.
        if (index == model.selectedSectionViewIndex)
        {
            model.currentOwnScale = section.ownScale;
            model.currentRootKey = section.rootKey;
            model.currentScaleName = section.scale;
        }

        storePersistentState();
    }

    requestRegeneration();
    requestSyncPublish();
}

//==============================================================================
// Section operations post their one-shot request before the Section parameter moves: the audio
// thread records the step when it takes the request, so the move is not acted on a second time.

void VeltraneProcessor::selectSection (int index)
{
    // Stays -1 when there are no sections, and then nothing is applied to the workspace.
    int selected = -1;

    changeModel ([&] (PersistentState& m)
    {
        selected = clampSectionIndex (index, m.sections.size());
        m.selectedSectionViewIndex = selected;

        if (selected >= 0)
            m.applySection (SectionMode::SectionData (m.sections.getReference (selected)));
    });

    // In auto-advance mode -1 is stored instead of the index. Otherwise the selected index is
    // posted for the audio thread to queue.
    sectionTransport.queueRequest.store (isAutoAdvanceSelected() ? -1 : selected);
    setSectionParameterIndex (selected);
    requestRegeneration();
    pushStateToParameters (false);
    requestSyncPublish();
}

void VeltraneProcessor::queueSection (int index)
{
    // Unlike selectSection, only the index changes: no section is applied to the workspace, and
    // nothing is regenerated or pushed.
    changeModel ([&] (PersistentState& m) { m.selectedSectionViewIndex = clampSectionIndex (index, m.sections.size()); });

    // Read back through getSelectedSectionIndex, which clamps against the current section count.
    const auto selected = getSelectedSectionIndex();
    sectionTransport.queueRequest.store (isAutoAdvanceSelected() ? -1 : selected);
    setSectionParameterIndex (selected);
    requestSyncPublish();
}

void VeltraneProcessor::playSectionNow (int index)
{
    changeModel ([&] (PersistentState& m) { m.selectedSectionViewIndex = clampSectionIndex (index, m.sections.size()); });

    const auto selected = getSelectedSectionIndex();
    // Any queued request is replaced by -1. A jump to the section is posted only outside
    // auto-advance.
    sectionTransport.queueRequest.store (-1);

    if (! isAutoAdvanceSelected())
        sectionTransport.jumpRequest.store (selected);

    setSectionParameterIndex (selected);
    requestSyncPublish();
}

void VeltraneProcessor::setSectionPlaybackMode (int mode)
{
    // The model knows two modes; anything but 1 loops the current section.
    const auto advance = mode == 1;
    int count = 0;

    changeModel ([&] (PersistentState& m)
    {
        m.sectionPlaybackMode = advance ? 1 : 0;
        count = m.sections.size();
    });

    sectionTransport.advanceRequest.store (advance ? 1 : 0);
    // In advance mode the Section parameter goes to the section count, e.g. 4 with four sections.
    // Otherwise it goes to the playing index, raised to at least 0.
    setSectionParameterIndex (advance ? count : juce::jmax (sectionTransport.playingIndex.load (std::memory_order_relaxed), 0));
    requestSyncPublish();
}

void VeltraneProcessor::loadSectionIntoWorkspace (const SectionMode::SectionData& section)
{
    changeModel ([&] (PersistentState& m) { m.applySection (section); });
    requestRegeneration();
    pushStateToParameters (false);
    requestSyncPublish();
}

void VeltraneProcessor::assignSections (const SectionList& sections, bool regenerateNow)
{
    auto list = firstSections (sections);
    bool changed = false;

    changeModel ([&] (PersistentState& m)
    {
        // The comparison runs before the move, so it sees the old list; only a real difference
        // notifies the host.
        changed = sectionListChanged (m.sections, list);
        m.sections = std::move (list);
        // The selection is kept but clamped, e.g. index 5 with 3 new sections becomes 2.
        m.selectedSectionViewIndex = clampSectionIndex (m.selectedSectionViewIndex, m.sections.size());
    });

    setSectionParameterIndex (getSelectedSectionIndex());

    if (changed)
        notifySectionStepsChanged();

    // The queue request is reset to -1 whatever the selection is.
    sectionTransport.queueRequest.store (-1);

    // With regenerateNow false no regeneration is requested here; the sync publish still happens.
    if (regenerateNow)
        requestRegeneration();

    requestSyncPublish();
}

void VeltraneProcessor::replaceSections (const SectionList& sections, int selectIndex, bool applySelected)
{
    auto list = firstSections (sections);
    bool changed = false;
    int selected = -1;

    changeModel ([&] (PersistentState& m)
    {
        changed = sectionListChanged (m.sections, list);
        m.sections = std::move (list);
        selected = clampSectionIndex (selectIndex, m.sections.size());
        m.selectedSectionViewIndex = selected;

        // applySelected copies the selected section into the workspace. Parameters are pushed
        // further down only in that same case.
        if (applySelected && selected >= 0)
            m.applySection (SectionMode::SectionData (m.sections.getReference (selected)));
    });

    sectionTransport.queueRequest.store (isAutoAdvanceSelected() ? -1 : selected);
    setSectionParameterIndex (selected);

    if (changed)
        notifySectionStepsChanged();

    // Unlike assignSections, a regeneration is always requested.
    requestRegeneration();

    if (applySelected && selected >= 0)
        pushStateToParameters (false);

    requestSyncPublish();
}

void VeltraneProcessor::replaceAllSections (const SectionList& sections, int selectIndex)
{
    auto list = firstSections (sections);

    {
        const juce::ScopedLock lock (modelLock);
        // The song key and scale are read under the lock and applied to the local list. The lock
        // is released before replaceSections takes it again through changeModel.
        normaliseSectionScales (list, model.songRootKey, model.songScaleName, false);
    }

    replaceSections (list, selectIndex, true);
}

//==============================================================================
juce::var VeltraneProcessor::getPortableProject() const
{
    return exportPortableProject (copyPersistentState());
}

juce::String VeltraneProcessor::convertPortableProject (const juce::var& json, juce::var& result) const
{
    PersistentState record;
    // The current state is the base the import starts from. A non-empty return is the error, and
    // result is left untouched in that case.
    const auto error = importPortableProject (copyPersistentState(), json, record);

    if (error.isNotEmpty())
        return error;

    result = exportPortableProject (record);
    return {};
}

juce::String VeltraneProcessor::validatePortableProject (const juce::var& json) const
{
    // Validation checks against the model's current default duration.
    return ::validatePortableProject (json, readModel (&PersistentState::defaultDuration));
}

juce::String VeltraneProcessor::applyPortableProject (const juce::var& json)
{
    PersistentState record;
    const auto error = importPortableProject (copyPersistentState(), json, record);

    if (error.isNotEmpty())
        return error;

    // On success the whole state is replaced. Then the transport's sectionChanged flag is set and
    // projectReplacedCounter is incremented.
    resetPersistentState (record, true);
    sectionTransport.sectionChanged.store (true);
    projectReplacedCounter.fetch_add (1);
    return {};
}

juce::Result VeltraneProcessor::convertPortableProjectResult (const juce::var& json, juce::var& result) const
{
    // These three wrappers give the bridge callbacks juce::Result values; an empty error string
    // becomes Result::ok.
    return toResult (convertPortableProject (json, result));
}

juce::Result VeltraneProcessor::validatePortableProjectResult (const juce::var& json) const
{
    return toResult (validatePortableProject (json));
}

juce::Result VeltraneProcessor::applyPortableProjectResult (const juce::var& json)
{
    return toResult (applyPortableProject (json));
}

//==============================================================================
juce::String VeltraneProcessor::exportArrangementMidi (const juce::File& folder) const
{
    // The export works on the snapshot being viewed; without one it returns an empty string and
    // writes nothing.
    const auto snapshot = getViewedSnapshot();

    if (snapshot == nullptr)
        return {};

    return writeArrangementMidiFile (*snapshot, getOutputLayerMode(), folder,
                                     exportBaseName (getSections(), getDisplayedSectionIndex()));
}

juce::String VeltraneProcessor::exportLayerMidi (const juce::File& folder, int layer) const
{
    const auto snapshot = getViewedSnapshot();

    // An empty string is also returned when layerRoleName has no name for the requested layer.
    if (snapshot == nullptr || layerRoleName (layer).isEmpty())
        return {};

    return writeLayerMidiFile (*snapshot, layer, folder, exportBaseName (getSections(), getDisplayedSectionIndex()));
}
