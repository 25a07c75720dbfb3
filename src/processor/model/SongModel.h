#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

/** The song as plain values: one record per section and one for the whole model.

    Everything here is plain code on its arguments: no lock, no thread, no processor.
    The processor owns one PersistentState under its model lock; every other thread works on a copy. */
namespace SectionMode
{
    /** One section: a self-contained arrangement of one progression.
        Field names are also the keys of the saved state tree, so keep them as they are.
        Voicings and motion are stored as names, not indexes, so older saves with odd spellings survive. */
    struct SectionData
    {
        juce::String name { "A" };
        juce::String progression;
        juce::String voicing { "Smooth" };         // older single voicing, kept equal to bodyVoicing
        juce::String bassVoicing { "Smooth" };
        juce::String bodyVoicing { "Smooth" };
        juce::String shimmerVoicing { "Smooth" };
        juce::String bassMotion { "Balanced" };
        int baseOctave = 3;
        bool arrangeBassLegato = false;
        bool arrangeBodyLegato = true;
        bool arrangeShimmerLegato = true;
        bool arrangeBassAddOctave = false;
        bool arrangeBassAddFifth = false;
        bool arrangeBodyAddRoot = true;
        bool arrangeBodyAddFifth = true;
        bool arrangeBodyWithShimmer = false;
        bool arrangeShimmerTopNoteEnabled = false;
        bool arrangeShimmerColorNotesEnabled = false;
        int bassOctave = 0;
        int bodyOctave = 0;
        int shimmerOctave = 1;
        juce::String scale;
        juce::String rootKey;
        bool ownScale = false;                     // false: follows the song key
        juce::String suggestedBpm;                 // e.g. "96 BPM"

        /** Field-by-field equality (exact text comparison). */
        bool operator== (const SectionData& other) const;
        bool operator!= (const SectionData& other) const { return ! operator== (other); }
    };
}

/** A list of sections in song order (at most maxSections). */
using SectionList = juce::Array<SectionMode::SectionData>;

/** The song never holds more sections than this. */
constexpr int maxSections = 32;

/** Layer octave offsets stay within this range everywhere in the model. */
constexpr int minLayerOctave = -5;
constexpr int maxLayerOctave = 5;

/** A section's base octave is kept within this range when it is read or loaded. */
constexpr int minBaseOctave = 0;
constexpr int maxBaseOctave = 8;

/** The whole song model: the sections, the workspace (the section loaded into the main controls),
    the song key, the editor's and the mood generator's choices and the instance-sync identity.
    Field names are also the keys of the saved state tree. A plain value: a copy copies every field,
    except that preFollowerState is a shared tree (take a deep copy where sharing would matter).
    Not thread-safe; the processor guards its own instance with its model lock. */
struct PersistentState
{
    juce::String progression;
    int inversionType = 2;                          // older single voicing, kept equal to bodyVoicing
    int bassVoicing = 2;
    int bodyVoicing = 2;
    int shimmerVoicing = 2;
    int bassMotion = 1;
    int baseOctave = 3;
    juce::String defaultDuration { "1" };
    bool locked = false;
    bool arrangeBassAddOctave = false;
    bool arrangeBassAddFifth = false;
    bool arrangeBodyAddRoot = true;
    bool arrangeBodyAddFifth = true;
    bool arrangeBodyWithShimmer = false;
    bool arrangeShimmerTopNoteEnabled = false;
    bool arrangeShimmerColorNotesEnabled = false;
    int bassOctave = 0;
    int bodyOctave = 0;
    int shimmerOctave = 1;
    int outputLayerMode = 0;
    int selectedArrangementVoiceTab = 1;
    bool bassLegato = false;
    bool bodyLegato = true;
    bool shimmerLegato = true;
    bool moodVisible = false;
    int moodId = 1;
    int moodKeyId = 1;
    bool moodFifthOfFifth = false;
    bool moodTritone = false;
    bool moodChromaticMediant = false;
    bool moodSlashChords = true;
    int moodBars = 0;
    juce::String currentScaleName;
    juce::String currentRootKey;
    bool currentOwnScale = false;
    juce::String songScaleName;
    juce::String songRootKey;
    juce::String currentSuggestedBpm;
    int selectedSectionViewIndex = -1;
    int sectionPlaybackMode = 0;                    // 0 loops the current section, 1 advances
    int syncMode = 0;                               // 0 Off, 1 Leader, 2 Follower
    juce::String syncInstanceId = newSyncInstanceId();
    juce::ValueTree preFollowerState;               // invalid when absent
    SectionList sections;

    /** Loads a section into the workspace fields of this record: names become indexes
        (case ignored, unknown names give the defaults), octaves are clamped.
        The section list, the selection and the song key stay as they are. */
    void applySection (const SectionMode::SectionData& section);

    /** A fresh random identity for instance sync: 32 lower-case hex digits, no dashes. */
    static juce::String newSyncInstanceId();
};

//==============================================================================
/** The seven voicing style names, index = voicing style. Built on first use, then read-only; any thread. */
const juce::StringArray& voicingStyleNames();

/** The three bass motion names, index = bass motion. Built on first use, then read-only; any thread. */
const juce::StringArray& arrangementFeelNames();

/** The four shimmer mode names "Off", "Top", "Color", "Halo", index = shimmer mode. Any thread. */
const juce::StringArray& shimmerModeNames();

/** Index of a voicing name ignoring case; 2 ("Smooth") when it is not one. */
int voicingStyleIndexOf (const juce::String& name);

/** Index of a bass motion name ignoring case; 1 ("Balanced") when it is not one. */
int arrangementFeelIndexOf (const juce::String& name);

/** Name of a voicing index; "Smooth" when the index is out of range. */
juce::String voicingStyleName (int index);

/** Name of a bass motion index; "Balanced" when the index is out of range. */
juce::String arrangementFeelName (int index);

/** The section's bass motion as an index (1 when the name is unknown). */
int bassMotionIndexOf (const SectionMode::SectionData& section);

/** The section's body voicing as an index (2 when the name is unknown). */
int bodyVoicingIndexOf (const SectionMode::SectionData& section);

/** The section's shimmer voicing as an index (2 when the name is unknown). */
int shimmerVoicingIndexOf (const SectionMode::SectionData& section);

/** Reads a shimmer mode name (trimmed, case ignored) into 0..3 and returns true;
    any other text returns false and leaves mode as it was. */
bool parseShimmerMode (const juce::String& text, int& mode);

/** Decodes a shimmer mode into the (top note, colour notes) flag pair; 0 Off, 1 Top, 2 Color, 3 Halo.
    Any other value leaves both flags as they were. */
void shimmerModeToFlags (int mode, bool& topNote, bool& colourNotes);

/** Encodes the (top note, colour notes) flag pair as a shimmer mode 0..3. */
int shimmerModeFromFlags (bool topNote, bool colourNotes);

//==============================================================================
/** The section that the workspace fields of the model describe; its name is the next free name. */
SectionMode::SectionData makeWorkspaceSection (const PersistentState& model);

/** Where a section name's label part begins: the position of its first " - ", or of its first " – " (an en
    dash between blanks) when it has no " - "; -1 when it has neither. Both separators are
    sectionNameSeparatorLength characters long. Any thread. */
int sectionNameSeparatorIndex (const juce::String& name);

/** The length in characters of either separator that sectionNameSeparatorIndex finds. */
constexpr int sectionNameSeparatorLength = 3;

/** The name a new section gets: the first of "A".."Z", "27".."32" that no section's base name uses
    (the name cut before " - " or " – ", trimmed, case ignored); "Section n+1" when all are taken. */
juce::String nextFreeSectionName (const SectionList& sections);

/** Decides the song key from the sections' majority key (first wins a tie; no key named keeps the
    passed-in song key), marks which sections keep their own key and fills the others with the song key.
    keepUnscaled: a section without any key keeps it empty and becomes "own" when a majority was found. */
void normaliseSectionScales (SectionList& sections, juce::String& songRootKey, juce::String& songScaleName,
                             bool keepUnscaled);

/** True when the lists differ in length or in some section's name (exact): the host must then be told
    that the Section parameter's steps changed. Other fields do not count. */
bool sectionListChanged (const SectionList& before, const SectionList& after);
