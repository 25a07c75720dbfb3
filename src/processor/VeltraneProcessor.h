#pragma once

#include "kit/services/ApplicationDataFolder.h"
#include "kit/services/McpPluginBridge.h"
#include "kit/services/TelemetryClient.h"
#include "kit/services/TelemetryHostContext.h"
#include "kit/services/UpdateChecker.h"
#include "processor/BankExchange.h"
#include "processor/ChordGenerationThread.h"
#include "processor/ParameterLayout.h"
#include "processor/SectionNameSource.h"
#include "processor/compile/CompiledTypes.h"
#include "processor/model/SongModel.h"
#include "processor/playback/ChordPlayback.h"
#include "processor/playback/ChordPreview.h"
#include "processor/playback/PlaybackState.h"
#include "sync/SharedAutoAdvance.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class VeltraneSectionParameter;

namespace InstanceSync { class VeltraneInstanceSync; }

/** The plug-in instance the host creates: turns the song's sections into MIDI on channels 1 to 4.
    It processes no audio; its one stereo output stays silent.

    It owns the parameters, the song model and its lock, the compiled banks with their generation
    thread, and the audio thread's playback state, for the instance's whole life.

    Threads: the host's audio thread calls processBlock and may deliver automation (the parameters' listener);
    everything else runs on the message thread or, for state saves and loads, on whatever thread the
    host uses. The model is only touched under modelLock, which the audio thread never takes; host
    automation is collected in atomic slots and applied by a message-thread timer. */
class VeltraneProcessor : public juce::AudioProcessor,
                          public juce::VST3ClientExtensions,
                          public SectionNameSource,
                          private juce::AudioProcessorParameter::Listener,
                          private juce::Timer
{
public:
    VeltraneProcessor();
    ~VeltraneProcessor() override;

    /** The buses for a wrapper type: one silent stereo "Output" where the format needs an audio bus,
        none for the formats that host MIDI effects. */
    static BusesProperties makeBusesProperties (WrapperType wrapper);

    /** Whether this wrapper type hosts the plug-in as a MIDI effect rather than an instrument. */
    static bool isMidiEffectFor (WrapperType wrapper);

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;

    /** The wrapper's bypass: the first bypassed block ends every chord and preview note at sample 0
        (JUCE's default would only clear the audio and leave them hanging); input MIDI passes. */
    void processBlockBypassed (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlockBypassed;

    //==============================================================================
    // Playback. The audio thread plays; the message thread reads these without a lock (values may be a
    // block old) and steers playback only through the one-shot requests and the Section parameter.

    /** Note-offs at sample 0 for every chord note and forgets the playing section, keeping the preview.
        Audio thread. */
    void allNotesOff (juce::MidiBuffer& midi) noexcept;

    PlaybackInfo::Values getPlaybackInfo() const noexcept { return playbackInfo.read(); }

    /** Beats left in the playing section while the host plays, else -1. */
    double getBeatsToNextSection() const noexcept;

    /** The section that follows the playing one while the host plays, else -1. */
    int getNextSectionIndex() const noexcept;

    bool isAnyNoteSounding() const noexcept { return chordPlayback.isAnyNoteSounding(); }

    /** Set when the playing section changes; the editor clears it with an exchange on each tick. */
    std::atomic<bool>& getSectionChangedFlag() noexcept { return sectionTransport.sectionChanged; }

    /** The playhead the editor reads with TransportSnapshot::read. */
    const TransportSnapshot& getTransportSnapshot() const noexcept { return transportSnapshot; }

    //==============================================================================
    // Chord preview. Message thread (any thread but the audio thread); the next block sounds it,
    // whether or not the host plays.

    /** Sounds the given (channel, note) pairs: invalid ones are ignored, at most 32 are kept, and the
        previous preview ends first. velocity is clamped to 1..127. */
    void postPreview (const std::vector<std::pair<int, int>>& pairs, int velocity, bool stop);

    /** Previews the three layers: the output layer mode's layers on channel 1, then bass, body and
        shimmer on channels 2, 3 and 4. */
    void previewLayerNotes (const LayerNoteTriple& notes, int velocity);

    /** Previews a chord of the snapshot in view; nothing for an index outside its chords. */
    void previewChord (int chordIndex, int velocity);

    /** Ends the preview. */
    void stopPreview();

    //==============================================================================
    // Test hooks: tests write the requests and hold the locks the audio thread must never wait for.
    SectionTransport& getSectionTransportForTests() noexcept { return sectionTransport; }
    juce::CriticalSection& getModelLockForTests() noexcept { return modelLock; }

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /** Saves the parameter tree with the song. On the message thread, host changes still waiting in the
        pending slots are applied first, so the blob holds them. */
    void getStateInformation (juce::MemoryBlock& destData) override;

    /** Replaces the whole state from a blob: the current tree, the older "Veltrane" form, or, when the
        blob cannot be read, the defaults (keeping the sync identity once a sync mode was chosen). */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Host parameter intake by ID and plain value: only stores the rounded value in its pending slot.
        Any thread, the audio thread included: no lock, no allocation, no message posted. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Applies the pending host values to the model (message thread; the timer calls it). Values a
        follower may not change are refused and the parameters pushed back to the model. */
    void applyPendingParameterValues();

    /** Writes the model into the eight parameters without the changes coming back as host changes.
        compareHostValue: compare normalised values exactly rather than the stored index. */
    void pushStateToParameters (bool compareHostValue);
    void pushChoiceParameter (juce::AudioParameterChoice* parameter, int value, bool compareHostValue);
    void pushBoolParameter (juce::AudioParameterBool* parameter, bool value, bool compareHostValue);

    /** Moves the Section parameter to a section (the Auto-Advance step while sections play in turn). */
    void setSectionParameterIndex (int index);

    /** The Section parameter's step; -1 without the parameter. Lock-free; the audio thread reads it. */
    int getSectionParameterStep() const noexcept;

    /** True when the Section parameter stands on its Auto-Advance step. */
    bool isAutoAdvanceSelected() const;

    VeltraneSectionParameter* getSectionParameter() const noexcept { return sectionParameter; }
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }

    //==============================================================================
    /** Asks the generation thread for a new bank. Any thread. */
    void requestRegeneration();

    /** Copies the model and its state revision under the model lock. Any thread but the audio thread. */
    void makeGenerationRequest (PersistentState& copy, juce::int64& revision) const;

    /** Makes a compiled bank current (generation thread, or the constructor's first compile). */
    void installSectionBank (CompiledSectionBankPtr bank);

    /** The current bank; never null once constructed. Any thread but the audio thread, which pins the
        bank through getBankExchange() instead. */
    CompiledSectionBankPtr loadSectionBank() const;
    BankExchange& getBankExchange() noexcept { return banks; }

    /** The snapshot of the section the editor shows (getDisplayedSectionIndex), else the workspace's. */
    CompiledSnapshotPtr getViewedSnapshot() const;

    /** A copy of one layer's notes (1 bass, 2 body, 3 shimmer) of a chord of the viewed snapshot;
        empty for an unknown layer or chord. */
    std::vector<int> getChordLayerNotes (int chordIndex, int layer) const;

    /** A copy of the viewed snapshot's chord events. */
    std::vector<ChordEvent> getChordEvents() const;

    /** A section's compile result; the workspace's for an index outside the sections. */
    CompileResult getCompileResult (int sectionIndex) const;
    juce::StringArray getCompileErrors (int sectionIndex) const;

    /** 1 while a regeneration is pending, else the section's compile status. */
    int getCompileStatus (int sectionIndex) const;
    bool isGenerationPending() const noexcept;

    /** Compiles a progression text as the workspace would play it, without installing anything.
        Message thread; synchronous. */
    CompiledProgression compileProgressionNow (const juce::String& progression) const;

    //==============================================================================
    /** Rewrites the "PersistentState" child of the parameter tree from the model and counts a new state
        revision. The caller holds the model lock. */
    void storePersistentState();

    /** Replaces the parameters and the model from a loaded "VeltraneState" tree. */
    void applyStateTree (const juce::ValueTree& tree);

    /** Replaces the whole model by a record; keepFollowerState keeps this instance's sync identity. */
    void resetPersistentState (const PersistentState& newModel, bool keepFollowerState);

    /** Copies this instance's sync mode, instance id and pre-follower state into a record about to
        replace the model. */
    void keepSyncIdentity (PersistentState& record) const;

    /** Loads a save of the older format (root "Veltrane"). */
    void readLegacyState (const juce::XmlElement& xml);

    //==============================================================================
    /** A copy of the section list, taken under the model lock. */
    SectionList getSections() const;

    /** The number of sections as of the last store. Lock-free; the audio thread reads it. */
    int getSectionCount() const noexcept override;

    /** The sections' names as stored, taken under the model lock. */
    juce::StringArray getSectionNames() const override;

    /** The section the editor shows: the playing one while playing, else the one the Section parameter
        names (unless it only holds its default while nothing is selected), else the selection; -1 for none. */
    int getDisplayedSectionIndex() const;

    /** Counts every store of the model. */
    juce::int64 getStateRevision() const noexcept { return stateRevision.load(); }

    /** Counts project replacements; the editor compares it on its tick. */
    juce::int64 getProjectReplacedCount() const noexcept { return projectReplacedCounter.load(); }

    //==============================================================================
    /** The instance-sync mode (0 Off, 1 Leader, 2 Follower). */
    int getSyncMode() const;

    /** Changes the sync mode; false when Leader or Follower could not be entered (the mode is then Off). */
    bool setSyncMode (int mode);

    /** Becomes Leader even over another instance's live lease. */
    bool takeOverLeadership();

    /** True when another instance holds a live leader lease. */
    bool isLeaderLeaseHeldByOther() const;

    /** Publishes a pending sync change now; false while the compiled bank is behind the model. */
    bool flushInstanceSync();

    /** How often the message thread looks for host automation to apply. */
    static constexpr int automationIntervalMs = 15;

    /** Installed and cleared by the editor; called after a shared auto-advance message changed playback. */
    std::function<void()> onSharedAutoAdvanceApplied;

    //==============================================================================
    // Model access. Message thread. Getters copy under the model lock; a setter stores under it, then
    // recompiles, pushes the mirrored parameters and tells the host as its change requires.

    juce::String getProgression() const;
    int getBodyVoicing() const;
    int getShimmerVoicing() const;
    bool getBassLegato() const;
    bool getBodyLegato() const;
    bool getShimmerLegato() const;
    bool getArrangeBassAddOctave() const;
    bool getArrangeBassAddFifth() const;
    bool getArrangeBodyAddRoot() const;
    bool getArrangeBodyAddFifth() const;
    bool getArrangeBodyWithShimmer() const;
    bool getArrangeShimmerTopNoteEnabled() const;
    bool getArrangeShimmerColorNotesEnabled() const;
    int getBassOctave() const;
    int getBodyOctave() const;
    int getShimmerOctave() const;
    bool isMoodVisible() const;
    int getMoodId() const;
    int getMoodKeyId() const;
    int getMoodBars() const;
    bool getMoodFifthOfFifth() const;
    bool getMoodTritone() const;
    bool getMoodChromaticMediant() const;
    bool getMoodSlashChords() const;
    juce::String getCurrentScaleName() const;
    juce::String getCurrentRootKey() const;
    juce::String getCurrentSuggestedBpm() const;
    juce::String getSongScaleName() const;
    juce::String getSongRootKey() const;

    /** 0..2; 1 when the stored value is out of range. */
    int getSelectedArrangementVoiceTab() const;

    /** The selected section, -1 for none; an index past the end reads as the last section. */
    int getSelectedSectionIndex() const;
    int getSectionPlaybackMode() const;
    PersistentState copyPersistentState() const;

    /** The section the workspace fields describe. */
    SectionMode::SectionData getWorkspaceSection() const;

    /** The output layer mode the audio thread plays, 0..6. Lock-free. */
    int getOutputLayerMode() const noexcept;

    void setArrangeBassAddOctave (bool value);
    void setArrangeBassAddFifth (bool value);
    void setArrangeBodyAddRoot (bool value);
    void setArrangeBodyAddFifth (bool value);
    void setArrangeBodyWithShimmer (bool value);
    void setArrangeShimmerTopNoteEnabled (bool value);
    void setArrangeShimmerColorNotesEnabled (bool value);

    /** Octave offsets are kept within -5..5. */
    void setBassOctave (int value);
    void setBodyOctave (int value);
    void setShimmerOctave (int value);

    void setBassLegato (bool value);
    void setBodyLegato (bool value);
    void setShimmerLegato (bool value);

    /** A voicing style 0..6; anything else stores "Smooth" (2), as the host parameter would. */
    void setBodyVoicing (int style);
    void setShimmerVoicing (int style);

    void setMoodVisible (bool value);
    void setMoodFifthOfFifth (bool value);
    void setMoodTritone (bool value);
    void setMoodChromaticMediant (bool value);
    void setMoodSlashChords (bool value);
    void setMoodId (int value);
    void setMoodKeyId (int value);
    void setMoodBars (int value);

    /** 0..6, anything else stores "All" (0). Nothing is recompiled: every chord holds all seven lists. */
    void setOutputLayerMode (int mode);

    /** 0..2, anything else stores 1; storing the value already held changes nothing. */
    void setSelectedArrangementVoiceTab (int tab);

    void setProgression (const juce::String& progression);

    /** Sets the song key; sections and a workspace that follow the song key take it too. */
    void setSongScale (const juce::String& rootKey, const juce::String& scaleName);

    /** Gives a section its own key, or makes it follow the song key again (the texts are then
        ignored). Nothing for an index outside the sections. */
    void setSectionScale (int index, bool ownScale, const juce::String& rootKey, const juce::String& scaleName);

    /** Selects a section (-1 for none) and loads it into the workspace. */
    void selectSection (int index);

    /** Selects a section and lets it follow the playing one at its end. */
    void queueSection (int index);

    /** Selects a section and switches playback to it at once (unless Auto-Advance is selected). */
    void playSectionNow (int index);

    /** 1 plays the sections in turn (Auto-Advance); anything else repeats the current one. */
    void setSectionPlaybackMode (int mode);

    /** Loads a section's fields into the workspace; the list and the selection stay. */
    void loadSectionIntoWorkspace (const SectionMode::SectionData& section);

    /** Replaces the section list (its first 32), keeping the workspace. */
    void assignSections (const SectionList& sections, bool regenerate);

    /** Replaces the section list (its first 32) and the selection; applySelected loads the selected
        section into the workspace. */
    void replaceSections (const SectionList& sections, int selectIndex, bool applySelected);

    /** Replaces every section with an imported or generated list (its first 32): the majority key
        becomes the song key, and sections in another key keep theirs. */
    void replaceAllSections (const SectionList& sections, int selectIndex);

    //==============================================================================
    // The portable project document. Message thread. Failures come back as a message; "" is success.

    /** The current song as a portable project document. */
    juce::var getPortableProject() const;

    /** The document imported onto the current song and exported again in normal form; the model is
        not changed, and result is left alone on failure. */
    juce::String convertPortableProject (const juce::var& json, juce::var& result) const;

    /** Checks a document against the rules of an import, using the song's default duration. */
    juce::String validatePortableProject (const juce::var& json) const;

    /** Replaces the song by the document, keeping this instance's sync mode and identity; a failure
        changes nothing. Counts the replacement for the editor. */
    juce::String applyPortableProject (const juce::var& json);

    /** The same three as juce::Result, for callers that take one. */
    juce::Result convertPortableProjectResult (const juce::var& json, juce::var& result) const;
    juce::Result validatePortableProjectResult (const juce::var& json) const;
    juce::Result applyPortableProjectResult (const juce::var& json);

    //==============================================================================
    // The MCP bridge. Message thread.

    /** How this instance shows itself to MCP clients: product, version, the selected section and the
        section count; a sync follower is read-only. Called by the bridge's timer. */
    tavrin::McpPluginBridge::Description describeForMcp() const;

    /** The bridge's instance id (a lower-case dashed UUID), or "" without a bridge. Shown by the editor. */
    juce::String getMcpInstanceId() const;

    //==============================================================================
    // MIDI clips of the section in view. Message thread; never blocks the audio thread.

    /** Writes the arrangement as playback plays it for the current output layer mode; returns the
        file's full path, or "" when nothing is compiled or the file cannot be written. */
    juce::String exportArrangementMidi (const juce::File& folder) const;

    /** Writes one layer (1 Bass, 2 Body, 3 Shimmer) with its description; "" for another layer
        number or on failure. */
    juce::String exportLayerMidi (const juce::File& folder, int layer) const;

    //==============================================================================
    // The maker's kit services this processor hosts.

    /** JUCE 7's VST3 wrapper finds client extensions by casting the processor: the host's application
        interface is handed on to the telemetry host context, which learns the host's name. */
    void setIHostApplication (Steinberg::FUnknown* host) override;

    /** Asks the telemetry client for a heartbeat (after the user turned telemetry on). Message thread. */
    void startTelemetry();

    /** The same, sending even when this format and host were reported today; the editor calls it
        shortly after it opens. Message thread. */
    void startTelemetryNow();

    /** The update checker: the editor listens to it and opens its download page. Message thread. */
    tavrin::UpdateChecker& getUpdateChecker() noexcept { return updateChecker; }

    /** The telemetry client: the dialogs read and set consent through it. Message thread. */
    tavrin::TelemetryClient& getTelemetryClient() noexcept { return telemetryClient; }

    /** The host name the VST3 host gave, cleaned (empty when none). Any thread. */
    juce::String getTelemetryHostName() const { return telemetryHostContext.getHostName(); }

    /** The watcher of the shared auto-advance file, for tests that drive its poll. */
    tavrin::SharedAutoAdvance& getSharedAutoAdvance() noexcept { return sharedAutoAdvance; }

    /** The section transport, for tests that check the one-shot requests and the change flag. */
    const SectionTransport& getSectionTransport() const noexcept { return sectionTransport; }

private:
    void timerCallback() override;

    /** The tree parameters' listener: takes the value the change carries (JUCE's tree adapter reads the
        parameter again, which another thread may have set meanwhile). Any thread, like parameterChanged. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** Stores one host value in its pending slot unless this thread is pushing the model's own. */
    void takeHostValue (TreeParameter parameter, float plainValue) noexcept;

    /** The tree parameters in slot order. */
    std::array<juce::RangedAudioParameter*, treeParameterCount> treeParameters() const noexcept;

    /** Sets a tree parameter for the host without the change coming back as a host change. */
    void setParameterQuietly (juce::AudioProcessorParameter& parameter, float normalisedValue);

    /** Forgets the sounding chord and preview notes, keeping them for note-offs playback sends later. */
    void forgetSoundingNotes() noexcept;

    /** processBlock's chords: follows the host's transport and plays the current section. */
    void playSections (int numSamples, juce::MidiBuffer& midi) noexcept;

    /** After a state replacement: hands the loaded sync mode to instance sync unless this run's was kept. */
    void applyLoadedSyncMode (bool keptSyncIdentity);

    /** Makes the next block start the transport afresh (after the model was replaced). */
    void resetSectionTransport() noexcept;

    /** One store: the change runs on the model under the model lock, then the saved state is rewritten. */
    template <typename Change>
    void changeModel (Change&& change);

    /** What a setter does after its store. */
    enum FollowUp
    {
        storeOnly = 0,
        regenerate = 1,       // ask the generation thread for a new bank
        pushParameters = 2,   // write the mirrored host parameters
        publish = 4           // let instance sync share the change
    };

    /** Stores one field, then runs the follow-ups. */
    template <typename Field>
    void storeField (Field PersistentState::* field, const Field& value, int followUps);

    /** One field read under the model lock. */
    template <typename Field>
    Field readModel (Field PersistentState::* field) const;

    /** Tells the host that the Section parameter's steps changed (they follow the section list). */
    void notifySectionStepsChanged();

    /** Asks instance sync to share a model change with the other instances; nothing without it. */
    void requestSyncPublish();

    /** Lets shared auto-advance messages switch Auto-Advance and select sections here. */
    void installSharedAutoAdvanceCallbacks();

    /** The MCP bridge's callbacks, bound to this processor, with the selected section left out of
        the content the bridge compares. */
    tavrin::McpPluginBridge::Config makeMcpBridgeConfig();

    //==============================================================================
    // Parameters
    juce::AudioProcessorValueTreeState parameters;
    juce::AudioParameterChoice* syncModeParameter = nullptr;
    juce::AudioParameterChoice* outputLayerModeParameter = nullptr;
    juce::AudioParameterBool* bassLegatoParameter = nullptr;
    juce::AudioParameterBool* bodyLegatoParameter = nullptr;
    juce::AudioParameterBool* shimmerLegatoParameter = nullptr;
    juce::AudioParameterChoice* bodyVoicingParameter = nullptr;
    juce::AudioParameterChoice* shimmerVoicingParameter = nullptr;
    VeltraneSectionParameter* sectionParameter = nullptr;   // owned by the AudioProcessor's parameter list

    // The song model
    juce::CriticalSection modelLock;
    PersistentState model;

    // Compiled banks: the current bank, the release pool, the request counter and the pending flag
    BankExchange banks;
    std::atomic<int> cachedSelectedSection { -1 };
    std::atomic<int> cachedSectionCount { 0 };
    std::atomic<juce::int64> stateRevision { 0 };

    // Audio-thread playback state
    double sampleRate = 44100.0;
    ChordPlayback chordPlayback;
    ChordPreview preview;
    FixedNotePairs<maxSoundingChordNotes + maxPreviewNotes> pendingNoteOffs;   // forgotten notes playback still ends
    bool bypassed = false;   // the previous block was bypassed
    std::atomic<int> audioOutputLayerMode { 0 };
    PlaybackInfo playbackInfo;
    TransportSnapshot transportSnapshot;
    SectionTransport sectionTransport;

    std::atomic<juce::int64> projectReplacedCounter { 0 };

    // Reads the model and writes the banks above: declared after them, so it goes first.
    ChordGenerationThread generationThread;

    // The kit's services; the client's host-name provider reads the context above it.
    tavrin::UpdateChecker updateChecker;
    tavrin::TelemetryHostContext telemetryHostContext;
    tavrin::TelemetryClient telemetryClient;

    // Flags and the host automation intake
    std::atomic<bool> syncModeApplied { false };
    std::array<std::atomic<int>, treeParameterCount> pendingParameterValues;
    std::atomic<bool> parameterValuesPending { false };

    // Links this instance with others; reads and writes everything above, so it goes first.
    std::unique_ptr<InstanceSync::VeltraneInstanceSync> instanceSync;
    friend class InstanceSync::VeltraneInstanceSync;

    // Shares Auto-Advance and the selected section with the maker's other plug-ins. Its callbacks hold a
    // plain pointer to this processor: declared after the model, so it is destroyed before it.
    tavrin::SharedAutoAdvance sharedAutoAdvance { tavrin::applicationDataFolder ("TAVRIN/Shared").getChildFile ("auto-advance.json") };

    // Lets outside AI clients read and replace the song; calls into everything above, so it goes first.
    std::unique_ptr<tavrin::McpPluginBridge> mcpBridge;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeltraneProcessor)
};
