/*
 * Converts the persistent model and its sections to value trees and back, and reads two older
 * forms: an XML element with text attributes, which can also arrive inside a binary blob, and a
 * JSON section list. Every reader starts from a default-built record and overwrites a field only
 * when its key is present, so absent keys keep their defaults. Indices outside their range fall
 * back, and octaves are clamped. TreeKeys and XmlKeys give both sources the same has/get shape, so
 * one set of templated read helpers and key migrations serves both. Loading ends by reading the
 * song key or, for saves without one, deriving it through deriveSongKey.
 */
#include "processor/SavedState.h"

#include "kit/juce7/StrictJson.h"
#include "kit/juce7/StrictXml.h"
#include "processor/model/PortableProject.h"

namespace
{
    namespace Keys
    {
        // Shared by the model node, the section nodes and the older format.
        constexpr const char* progression              = "progression";
        // The same text is both written and looked up, so changing any key text here stops
        // existing saves from loading that field.
        constexpr const char* bassVoicing              = "bassVoicing";
        constexpr const char* bodyVoicing              = "bodyVoicing";
        constexpr const char* shimmerVoicing           = "shimmerVoicing";
        constexpr const char* bassMotion               = "bassMotion";
        constexpr const char* baseOctave               = "baseOctave";
        constexpr const char* arrangeBassAddOctave     = "arrangeBassAddOctave";
        constexpr const char* arrangeBassAddFifth      = "arrangeBassAddFifth";
        constexpr const char* arrangeBodyAddRoot       = "arrangeBodyAddRoot";
        constexpr const char* arrangeBodyAddFifth      = "arrangeBodyAddFifth";
        constexpr const char* arrangeBodyWithShimmer   = "arrangeBodyWithShimmer";
        // The stored text ends in Enabled although the constant name does not; the text, not the
        // name, must stay as saved.
        constexpr const char* arrangeShimmerTopNote    = "arrangeShimmerTopNoteEnabled";
        constexpr const char* arrangeShimmerColorNotes = "arrangeShimmerColorNotesEnabled";
        constexpr const char* bassOctave               = "bassOctave";
        constexpr const char* bodyOctave               = "bodyOctave";
        constexpr const char* shimmerOctave            = "shimmerOctave";

        // Model only.
        constexpr const char* inversionType               = "inversionType";
        constexpr const char* defaultDuration             = "defaultDuration";
        constexpr const char* locked                      = "locked";
        constexpr const char* outputLayerMode             = "outputLayerMode";
        constexpr const char* selectedArrangementVoiceTab = "selectedArrangementVoiceTab";
        constexpr const char* bassLegato                  = "bassLegato";
        constexpr const char* bodyLegato                  = "bodyLegato";
        constexpr const char* shimmerLegato               = "shimmerLegato";
        constexpr const char* moodVisible                 = "moodVisible";
        constexpr const char* moodId                      = "moodId";
        constexpr const char* moodKeyId                   = "moodKeyId";
        constexpr const char* moodFifthOfFifth            = "moodFifthOfFifth";
        constexpr const char* moodTritone                 = "moodTritone";
        constexpr const char* moodChromaticMediant        = "moodChromaticMediant";
        constexpr const char* moodSlashChords             = "moodSlashChords";
        constexpr const char* moodBars                    = "moodBars";
        constexpr const char* currentScaleName            = "currentScaleName";
        constexpr const char* currentRootKey              = "currentRootKey";
        constexpr const char* currentOwnScale             = "currentOwnScale";
        constexpr const char* songScaleName               = "songScaleName";
        constexpr const char* songRootKey                 = "songRootKey";
        constexpr const char* currentSuggestedBpm         = "currentSuggestedBpm";
        constexpr const char* selectedSectionViewIndex    = "selectedSectionViewIndex";
        constexpr const char* sectionPlaybackMode         = "sectionPlaybackMode";
        constexpr const char* syncMode                    = "syncMode";
        constexpr const char* syncInstanceId              = "syncInstanceId";

        // Section only.
        constexpr const char* name                 = "name";
        // The section node writes voicing as a copy of bodyVoicing, and the reader uses it as the
        // fallback for any absent per-layer voicing.
        constexpr const char* voicing              = "voicing";
        constexpr const char* arrangeBassLegato    = "arrangeBassLegato";
        constexpr const char* arrangeBodyLegato    = "arrangeBodyLegato";
        constexpr const char* arrangeShimmerLegato = "arrangeShimmerLegato";
        constexpr const char* scale                = "scale";
        constexpr const char* rootKey              = "rootKey";
        constexpr const char* ownScale             = "ownScale";
        constexpr const char* suggestedBpm         = "suggestedBpm";

        // Older keys, read only.
        constexpr const char* subOctaveBass                     = "subOctaveBass";
        // These older keys are never written; each is consulted only when the newer key it stands
        // for is missing.
        constexpr const char* subOctave                         = "subOctave";
        constexpr const char* arrangeBassNoFifth                = "arrangeBassNoFifth";
        constexpr const char* arrangeBodyNoRootFifth            = "arrangeBodyNoRootFifth";
        constexpr const char* arrangeShimmerColorEnabled        = "arrangeShimmerColorEnabled";
        constexpr const char* arrangeShimmerColorExtensionsOnly = "arrangeShimmerColorExtensionsOnly";
        constexpr const char* legacyBassMotionMode              = "bassMotionMode";
    }

    // Range sizes for indexOr. layerModeCount and syncModeCount match the seven and three names in
    // ParameterLayout, so a changed choice list needs its count changed here too.
    constexpr int voicingCount = 7, motionCount = 3, layerModeCount = 7, voiceTabCount = 3, syncModeCount = 3;
    // Fallback indices used when a loaded value is out of its range, so a stored voicing of 9
    // loads as smoothVoicing.
    constexpr int smoothVoicing = 2, balancedMotion = 1, middleVoiceTab = 1;

    /** `value` when it is in 0..count-1, else `fallback`. */
    int indexOr (int value, int count, int fallback) noexcept
    {
        // Example: indexOr (3, 3, 1) returns 1 and indexOr (-1, 7, 0) returns 0, while in-range
        // values pass unchanged.
        return value >= 0 && value < count ? value : fallback;
    }

    // Octaves are clamped rather than replaced, so an out-of-range value snaps to the nearest
    // bound instead of to a default.
    int clampLayerOctave (int value) noexcept { return juce::jlimit (minLayerOctave, maxLayerOctave, value); }
    int clampBaseOctave (int value) noexcept  { return juce::jlimit (minBaseOctave, maxBaseOctave, value); }

    int clampSelection (int value, int count) noexcept
    {
        // -1 means no selection: values below -1 become -1 and values past the end become the last
        // index. With count 4, a value of 9 gives 3. With count 0, jmin (3, -1) gives -1, so an
        // empty list always loads with no selection.
        return value < -1 ? -1 : juce::jmin (value, count - 1);
    }

    /** Property access to a value tree node. */
    struct TreeKeys
    {
        // Holds a reference only, so an instance must not outlive the tree it reads; readers build
        // one on the stack per call.
        const juce::ValueTree& tree;

        bool has (const char* key) const { return tree.hasProperty (key); }
        juce::var get (const char* key, const juce::var& fallback) const { return tree.getProperty (key, fallback); }
    };

    /** Attribute access to an element of the older format; reads the texts as the tree reader does. */
    struct XmlKeys
    {
        // Holds a reference like TreeKeys and offers the same has/get pair, so the templated
        // helpers accept either.
        const juce::XmlElement& element;

        bool has (const char* key) const { return element.hasAttribute (key); }
        juce::var get (const char* key, const juce::var& fallback) const
        {
            // A missing attribute returns the typed fallback unchanged, so a default keeps its int
            // or bool type instead of becoming empty text. Present attributes arrive as text and
            // are converted by the var casts in the read helpers.
            return element.hasAttribute (key) ? juce::var (element.getStringAttribute (key)) : fallback;
        }
    };

    // Source may be any type with get like TreeKeys or XmlKeys. get is handed the fallback as a
    // var, and the cast converts whatever var comes back, including text from XML.
    template <typename Source>
    int readInt (const Source& source, const char* key, int fallback)
    {
        return (int) source.get (key, fallback);
    }

    template <typename Source>
    bool readBool (const Source& source, const char* key, bool fallback)
    {
        return (bool) source.get (key, fallback);
    }

    template <typename Source>
    juce::String readString (const Source& source, const char* key, const juce::String& fallback)
    {
        return source.get (key, fallback).toString();
    }

    /** Keys older versions wrote in place of today's arrangement flags. */
    template <typename Source, typename Record>
    void migrateOlderKeys (const Source& source, Record& r)
    {
        // The newer positive flag wins when present; otherwise the older negative flag is
        // inverted, so arrangeBassNoFifth true loads as arrangeBassAddFifth false.
        if (! source.has (Keys::arrangeBassAddFifth) && source.has (Keys::arrangeBassNoFifth))
            r.arrangeBassAddFifth = ! readBool (source, Keys::arrangeBassNoFifth, false);

        const auto hasRoot = source.has (Keys::arrangeBodyAddRoot);
        const auto hasFifth = source.has (Keys::arrangeBodyAddFifth);

        // One older flag covered both root and fifth, so it fills whichever newer flag is missing
        // and leaves a present one alone. With only arrangeBodyAddRoot saved and
        // arrangeBodyNoRootFifth true, the fifth loads as false.
        if ((! hasRoot || ! hasFifth) && source.has (Keys::arrangeBodyNoRootFifth))
        {
            const auto noRootFifth = readBool (source, Keys::arrangeBodyNoRootFifth, false);

            if (! hasRoot)
                r.arrangeBodyAddRoot = ! noRootFifth;

            if (! hasFifth)
                r.arrangeBodyAddFifth = ! noRootFifth;
        }

        // Applies only when neither newer shimmer key exists. Colour off gives both flags false,
        // colour on with extensionsOnly false gives only the top note, and colour on with
        // extensionsOnly true gives only colour notes.
        if (! source.has (Keys::arrangeShimmerTopNote) && ! source.has (Keys::arrangeShimmerColorNotes)
            && source.has (Keys::arrangeShimmerColorEnabled))
        {
            const auto colour = readBool (source, Keys::arrangeShimmerColorEnabled, false);
            const auto extensionsOnly = readBool (source, Keys::arrangeShimmerColorExtensionsOnly, false);
            r.arrangeShimmerTopNoteEnabled = colour && ! extensionsOnly;
            r.arrangeShimmerColorNotesEnabled = colour && extensionsOnly;
        }
    }

    /** The seven arrangement flags models and sections share, the octave flag defaulting to its older key,
        then the migrations of the other older keys. */
    template <typename Source, typename Record>
    void readArrangementFlags (const Source& source, Record& m, const char* olderOctaveKey)
    {
        // The older octave key is read first and becomes the fallback of the newer one, so the
        // newer key wins and the older one applies only on its own: subOctave true with no
        // arrangeBassAddOctave loads as true. Record serves both SectionData and PersistentState,
        // which share these field names.
        const auto olderOctave = readBool (source, olderOctaveKey, m.arrangeBassAddOctave);
        m.arrangeBassAddOctave = readBool (source, Keys::arrangeBassAddOctave, olderOctave);
        m.arrangeBassAddFifth = readBool (source, Keys::arrangeBassAddFifth, m.arrangeBassAddFifth);
        m.arrangeBodyAddRoot = readBool (source, Keys::arrangeBodyAddRoot, m.arrangeBodyAddRoot);
        m.arrangeBodyAddFifth = readBool (source, Keys::arrangeBodyAddFifth, m.arrangeBodyAddFifth);
        m.arrangeBodyWithShimmer = readBool (source, Keys::arrangeBodyWithShimmer, m.arrangeBodyWithShimmer);
        m.arrangeShimmerTopNoteEnabled = readBool (source, Keys::arrangeShimmerTopNote, m.arrangeShimmerTopNoteEnabled);
        m.arrangeShimmerColorNotesEnabled = readBool (source, Keys::arrangeShimmerColorNotes, m.arrangeShimmerColorNotesEnabled);
        // The migrations touch only flags whose newer keys are absent, so values read from newer
        // keys are kept.
        migrateOlderKeys (source, m);
    }

    /** Saves from before the song key existed: the song key is the sections' majority key and the
        workspace keeps its own key only where it differs. */
    void deriveSongKey (PersistentState& m)
    {
        // The workspace key seeds the song key before normaliseSectionScales runs over the
        // sections with it.
        m.songRootKey = m.currentRootKey;
        m.songScaleName = m.currentScaleName;
        normaliseSectionScales (m.sections, m.songRootKey, m.songScaleName, true);

        // A selected section lends its ownScale to the workspace. With no selection (-1), ownScale
        // is set only when the workspace key differs from the derived song key.
        if (juce::isPositiveAndBelow (m.selectedSectionViewIndex, m.sections.size()))
            m.currentOwnScale = m.sections.getReference (m.selectedSectionViewIndex).ownScale;
        else
            m.currentOwnScale = ! (m.currentRootKey == m.songRootKey && m.currentScaleName == m.songScaleName);
    }
}

//==============================================================================
juce::ValueTree sectionToValueTree (const SectionMode::SectionData& s)
{
    // A flat node of properties with no children, one for each key the reader looks up.
    juce::ValueTree t (StateKeys::section);
    t.setProperty (Keys::name, s.name, nullptr);
    t.setProperty (Keys::progression, s.progression, nullptr);
    // voicing duplicates bodyVoicing, so the single voicing field and the reader's fallback for
    // missing per-layer voicings agree.
    t.setProperty (Keys::voicing, s.bodyVoicing, nullptr);
    t.setProperty (Keys::bassVoicing, s.bassVoicing, nullptr);
    t.setProperty (Keys::bodyVoicing, s.bodyVoicing, nullptr);
    t.setProperty (Keys::shimmerVoicing, s.shimmerVoicing, nullptr);
    t.setProperty (Keys::bassMotion, s.bassMotion, nullptr);
    t.setProperty (Keys::baseOctave, s.baseOctave, nullptr);
    t.setProperty (Keys::arrangeBassLegato, s.arrangeBassLegato, nullptr);
    t.setProperty (Keys::arrangeBodyLegato, s.arrangeBodyLegato, nullptr);
    t.setProperty (Keys::arrangeShimmerLegato, s.arrangeShimmerLegato, nullptr);
    t.setProperty (Keys::arrangeBassAddOctave, s.arrangeBassAddOctave, nullptr);
    t.setProperty (Keys::arrangeBassAddFifth, s.arrangeBassAddFifth, nullptr);
    t.setProperty (Keys::arrangeBodyAddRoot, s.arrangeBodyAddRoot, nullptr);
    t.setProperty (Keys::arrangeBodyAddFifth, s.arrangeBodyAddFifth, nullptr);
    t.setProperty (Keys::arrangeBodyWithShimmer, s.arrangeBodyWithShimmer, nullptr);
    t.setProperty (Keys::arrangeShimmerTopNote, s.arrangeShimmerTopNoteEnabled, nullptr);
    t.setProperty (Keys::arrangeShimmerColorNotes, s.arrangeShimmerColorNotesEnabled, nullptr);
    t.setProperty (Keys::bassOctave, s.bassOctave, nullptr);
    t.setProperty (Keys::bodyOctave, s.bodyOctave, nullptr);
    t.setProperty (Keys::shimmerOctave, s.shimmerOctave, nullptr);
    t.setProperty (Keys::scale, s.scale, nullptr);
    t.setProperty (Keys::rootKey, s.rootKey, nullptr);
    t.setProperty (Keys::ownScale, s.ownScale, nullptr);
    t.setProperty (Keys::suggestedBpm, s.suggestedBpm, nullptr);
    return t;
}

// An invalid tree yields a default section; otherwise each field keeps its default when its key is
// absent.
SectionMode::SectionData sectionFromValueTree (const juce::ValueTree& tree)
{
    SectionMode::SectionData s;

    if (! tree.isValid())
        return s;

    const TreeKeys source { tree };
    s.name = readString (source, Keys::name, s.name);
    s.progression = readString (source, Keys::progression, s.progression);
    // voicing is read first because it is the fallback for the three layer voicings, then reset to
    // bodyVoicing to keep the two equal as the writer does. A node holding only voicing gives all
    // three layers that text.
    s.voicing = readString (source, Keys::voicing, s.voicing);
    s.bassVoicing = readString (source, Keys::bassVoicing, s.voicing);
    s.bodyVoicing = readString (source, Keys::bodyVoicing, s.voicing);
    s.shimmerVoicing = readString (source, Keys::shimmerVoicing, s.voicing);
    s.voicing = s.bodyVoicing;
    s.bassMotion = readString (source, Keys::bassMotion, s.bassMotion);
    // Octaves are clamped here, while the voicing and motion fields of a section are text and pass
    // unchecked.
    s.baseOctave = clampBaseOctave (readInt (source, Keys::baseOctave, s.baseOctave));
    s.arrangeBassLegato = readBool (source, Keys::arrangeBassLegato, s.arrangeBassLegato);
    s.arrangeBodyLegato = readBool (source, Keys::arrangeBodyLegato, s.arrangeBodyLegato);
    s.arrangeShimmerLegato = readBool (source, Keys::arrangeShimmerLegato, s.arrangeShimmerLegato);

    // Sections use subOctave as their older octave key, where the model uses subOctaveBass.
    readArrangementFlags (source, s, Keys::subOctave);

    s.bassOctave = clampLayerOctave (readInt (source, Keys::bassOctave, s.bassOctave));
    s.bodyOctave = clampLayerOctave (readInt (source, Keys::bodyOctave, s.bodyOctave));
    s.shimmerOctave = clampLayerOctave (readInt (source, Keys::shimmerOctave, s.shimmerOctave));
    s.scale = readString (source, Keys::scale, s.scale);
    s.rootKey = readString (source, Keys::rootKey, s.rootKey);
    s.ownScale = readBool (source, Keys::ownScale, s.ownScale);
    s.suggestedBpm = readString (source, Keys::suggestedBpm, s.suggestedBpm);
    return s;
}

//==============================================================================
juce::ValueTree persistentStateToTree (const PersistentState& m)
{
    // Scalars become properties of the root node, the sections go under sections and then
    // sectionChain, and the pre-follower tree goes under its own wrapper. The reader looks for
    // exactly this nesting.
    juce::ValueTree t (StateKeys::persistentState);
    t.setProperty (Keys::progression, m.progression, nullptr);
    // inversionType duplicates bodyVoicing; on load it is also the fallback for any missing layer
    // voicing.
    t.setProperty (Keys::inversionType, m.bodyVoicing, nullptr);
    t.setProperty (Keys::bassVoicing, m.bassVoicing, nullptr);
    t.setProperty (Keys::bodyVoicing, m.bodyVoicing, nullptr);
    t.setProperty (Keys::shimmerVoicing, m.shimmerVoicing, nullptr);
    t.setProperty (Keys::bassMotion, m.bassMotion, nullptr);
    t.setProperty (Keys::baseOctave, m.baseOctave, nullptr);
    t.setProperty (Keys::defaultDuration, m.defaultDuration, nullptr);
    t.setProperty (Keys::locked, m.locked, nullptr);
    t.setProperty (Keys::arrangeBassAddOctave, m.arrangeBassAddOctave, nullptr);
    t.setProperty (Keys::arrangeBassAddFifth, m.arrangeBassAddFifth, nullptr);
    t.setProperty (Keys::arrangeBodyAddRoot, m.arrangeBodyAddRoot, nullptr);
    t.setProperty (Keys::arrangeBodyAddFifth, m.arrangeBodyAddFifth, nullptr);
    t.setProperty (Keys::arrangeBodyWithShimmer, m.arrangeBodyWithShimmer, nullptr);
    t.setProperty (Keys::arrangeShimmerTopNote, m.arrangeShimmerTopNoteEnabled, nullptr);
    t.setProperty (Keys::arrangeShimmerColorNotes, m.arrangeShimmerColorNotesEnabled, nullptr);
    t.setProperty (Keys::bassOctave, m.bassOctave, nullptr);
    t.setProperty (Keys::bodyOctave, m.bodyOctave, nullptr);
    t.setProperty (Keys::shimmerOctave, m.shimmerOctave, nullptr);
    t.setProperty (Keys::outputLayerMode, m.outputLayerMode, nullptr);
    t.setProperty (Keys::selectedArrangementVoiceTab, m.selectedArrangementVoiceTab, nullptr);
    t.setProperty (Keys::bassLegato, m.bassLegato, nullptr);
    t.setProperty (Keys::bodyLegato, m.bodyLegato, nullptr);
    t.setProperty (Keys::shimmerLegato, m.shimmerLegato, nullptr);
    t.setProperty (Keys::moodVisible, m.moodVisible, nullptr);
    t.setProperty (Keys::moodId, m.moodId, nullptr);
    t.setProperty (Keys::moodKeyId, m.moodKeyId, nullptr);
    t.setProperty (Keys::moodFifthOfFifth, m.moodFifthOfFifth, nullptr);
    t.setProperty (Keys::moodTritone, m.moodTritone, nullptr);
    t.setProperty (Keys::moodChromaticMediant, m.moodChromaticMediant, nullptr);
    t.setProperty (Keys::moodSlashChords, m.moodSlashChords, nullptr);
    t.setProperty (Keys::moodBars, m.moodBars, nullptr);
    t.setProperty (Keys::currentScaleName, m.currentScaleName, nullptr);
    t.setProperty (Keys::currentRootKey, m.currentRootKey, nullptr);
    t.setProperty (Keys::currentOwnScale, m.currentOwnScale, nullptr);
    t.setProperty (Keys::songScaleName, m.songScaleName, nullptr);
    t.setProperty (Keys::songRootKey, m.songRootKey, nullptr);
    t.setProperty (Keys::currentSuggestedBpm, m.currentSuggestedBpm, nullptr);
    t.setProperty (Keys::selectedSectionViewIndex, m.selectedSectionViewIndex, nullptr);
    // Playback mode is stored as text: 1 writes advanceSections and any other value writes
    // loopSection. The reader maps these back, so only 0 and 1 survive a round trip.
    t.setProperty (Keys::sectionPlaybackMode,
                   m.sectionPlaybackMode == 1 ? StateKeys::advanceSections : StateKeys::loopSection, nullptr);
    t.setProperty (Keys::syncMode, m.syncMode, nullptr);
    t.setProperty (Keys::syncInstanceId, m.syncInstanceId, nullptr);

    // The chain is wrapped in the sections node, and the reader takes only the first child of that
    // node as the chain.
    juce::ValueTree chain (StateKeys::sectionChain);
    for (const auto& s : m.sections)
        chain.appendChild (sectionToValueTree (s), nullptr);

    juce::ValueTree sections (StateKeys::sections);
    sections.appendChild (chain, nullptr);
    t.appendChild (sections, nullptr);

    // An invalid pre-follower tree writes no wrapper, and the reader leaves the field at its
    // default when the wrapper is absent.
    if (m.preFollowerState.isValid())
    {
        juce::ValueTree pre (StateKeys::preFollowerState);
        // A deep copy, so the saved tree neither shares nodes with the stored one nor reparents
        // it.
        pre.appendChild (m.preFollowerState.createCopy(), nullptr);
        t.appendChild (pre, nullptr);
    }

    return t;
}

PersistentState persistentStateFromTree (const juce::ValueTree& tree)
{
    PersistentState m;

    // An invalid tree gives the plain defaults, with no sections and no song-key derivation.
    if (! tree.isValid())
        return m;

    const TreeKeys source { tree };
    m.progression = readString (source, Keys::progression, m.progression);
    // inversionType is read and range-checked first because it is the fallback for the three layer
    // voicings, then it is set to bodyVoicing. A save with inversionType 4 and no layer keys loads
    // 4 everywhere; inversionType 9 becomes smoothVoicing everywhere.
    m.inversionType = indexOr (readInt (source, Keys::inversionType, m.inversionType), voicingCount, smoothVoicing);
    m.bassVoicing = indexOr (readInt (source, Keys::bassVoicing, m.inversionType), voicingCount, smoothVoicing);
    m.bodyVoicing = indexOr (readInt (source, Keys::bodyVoicing, m.inversionType), voicingCount, smoothVoicing);
    m.shimmerVoicing = indexOr (readInt (source, Keys::shimmerVoicing, m.inversionType), voicingCount, smoothVoicing);
    m.inversionType = m.bodyVoicing;
    m.bassMotion = indexOr (readInt (source, Keys::bassMotion, m.bassMotion), motionCount, balancedMotion);
    m.baseOctave = clampBaseOctave (readInt (source, Keys::baseOctave, m.baseOctave));
    m.defaultDuration = readString (source, Keys::defaultDuration, m.defaultDuration);
    m.locked = readBool (source, Keys::locked, m.locked);
    readArrangementFlags (source, m, Keys::subOctaveBass);
    m.bassOctave = clampLayerOctave (readInt (source, Keys::bassOctave, m.bassOctave));
    m.bodyOctave = clampLayerOctave (readInt (source, Keys::bodyOctave, m.bodyOctave));
    m.shimmerOctave = clampLayerOctave (readInt (source, Keys::shimmerOctave, m.shimmerOctave));
    m.outputLayerMode = indexOr (readInt (source, Keys::outputLayerMode, m.outputLayerMode), layerModeCount, 0);
    m.selectedArrangementVoiceTab = indexOr (readInt (source, Keys::selectedArrangementVoiceTab, m.selectedArrangementVoiceTab),
                                             voiceTabCount, middleVoiceTab);
    m.bassLegato = readBool (source, Keys::bassLegato, m.bassLegato);
    m.bodyLegato = readBool (source, Keys::bodyLegato, m.bodyLegato);
    m.shimmerLegato = readBool (source, Keys::shimmerLegato, m.shimmerLegato);
    m.moodVisible = readBool (source, Keys::moodVisible, m.moodVisible);
    // Mood ids and bars are taken as stored, with no range check.
    m.moodId = readInt (source, Keys::moodId, m.moodId);
    m.moodKeyId = readInt (source, Keys::moodKeyId, m.moodKeyId);
    m.moodFifthOfFifth = readBool (source, Keys::moodFifthOfFifth, m.moodFifthOfFifth);
    m.moodTritone = readBool (source, Keys::moodTritone, m.moodTritone);
    m.moodChromaticMediant = readBool (source, Keys::moodChromaticMediant, m.moodChromaticMediant);
    m.moodSlashChords = readBool (source, Keys::moodSlashChords, m.moodSlashChords);
    m.moodBars = readInt (source, Keys::moodBars, m.moodBars);
    m.currentScaleName = readString (source, Keys::currentScaleName, m.currentScaleName);
    m.currentRootKey = readString (source, Keys::currentRootKey, m.currentRootKey);
    m.currentOwnScale = readBool (source, Keys::currentOwnScale, m.currentOwnScale);
    m.currentSuggestedBpm = readString (source, Keys::currentSuggestedBpm, m.currentSuggestedBpm);
    // Left raw here and clamped below, once the section count is known.
    m.selectedSectionViewIndex = readInt (source, Keys::selectedSectionViewIndex, m.selectedSectionViewIndex);

    const auto playbackMode = readString (source, Keys::sectionPlaybackMode, StateKeys::loopSection);
    // Any text other than advanceSections, including a missing key, loads as 0.
    m.sectionPlaybackMode = playbackMode == StateKeys::advanceSections ? 1 : 0;

    m.syncMode = indexOr (readInt (source, Keys::syncMode, m.syncMode), syncModeCount, 0);
    m.syncInstanceId = readString (source, Keys::syncInstanceId, m.syncInstanceId);

    const auto sectionsNode = tree.getChildWithName (StateKeys::sections);

    // Only the first child of the sections node is read as the chain; a missing or empty node
    // leaves the list as it was.
    if (sectionsNode.getNumChildren() > 0)
    {
        const auto chain = sectionsNode.getChild (0);
        // Children past maxSections are dropped without notice.
        const auto count = juce::jmin (chain.getNumChildren(), maxSections);

        for (int i = 0; i < count; ++i)
            m.sections.add (sectionFromValueTree (chain.getChild (i)));
    }

    const auto pre = tree.getChildWithName (StateKeys::preFollowerState);

    // Copied so the loaded model holds its own tree, apart from the one being read.
    if (pre.getNumChildren() > 0)
        m.preFollowerState = pre.getChild (0).createCopy();

    // Must follow the section load, since the count bounds the index. It must also come before the
    // song-key block, which indexes the sections with it.
    m.selectedSectionViewIndex = clampSelection (m.selectedSectionViewIndex, m.sections.size());

    // Either song key marks a save that already had one, and a missing partner then falls back to
    // empty text rather than to the model default.
    if (source.has (Keys::songScaleName) || source.has (Keys::songRootKey))
    {
        m.songScaleName = readString (source, Keys::songScaleName, {});
        m.songRootKey = readString (source, Keys::songRootKey, {});

        // After the clamp the index is -1 or inside the list, so getReference stays in range. With
        // no selection the stored currentOwnScale stands.
        if (m.selectedSectionViewIndex >= 0)
            m.currentOwnScale = m.sections.getReference (m.selectedSectionViewIndex).ownScale;
    }
    else
    {
        deriveSongKey (m);
    }

    return m;
}

//==============================================================================
PersistentState persistentStateFromLegacyXml (const juce::XmlElement& root)
{
    PersistentState m;
    const XmlKeys source { root };

    m.progression = readString (source, Keys::progression, m.progression);

    // The older format had one voicing, and its range-checked value fills all four voicing fields.
    const auto voicing = indexOr (readInt (source, Keys::inversionType, smoothVoicing), voicingCount, smoothVoicing);
    m.inversionType = m.bassVoicing = m.bodyVoicing = m.shimmerVoicing = voicing;

    // The numeric bassMotionMode is read first. A bassMotion text that matches a name in
    // arrangementFeelNames, ignoring case, then overrides it, and an unknown name keeps the
    // numeric value.
    m.bassMotion = indexOr (readInt (source, Keys::legacyBassMotionMode, balancedMotion), motionCount, balancedMotion);

    if (source.has (Keys::bassMotion))
    {
        const auto named = arrangementFeelNames().indexOf (readString (source, Keys::bassMotion, {}), true);

        if (named >= 0)
            m.bassMotion = named;
    }

    m.baseOctave = clampBaseOctave (readInt (source, Keys::baseOctave, m.baseOctave));
    // Here a missing duration loads as "1", not as the model default that the tree reader keeps.
    m.defaultDuration = readString (source, Keys::defaultDuration, "1");
    m.locked = readBool (source, Keys::locked, m.locked);
    m.moodVisible = readBool (source, Keys::moodVisible, m.moodVisible);
    m.moodId = readInt (source, Keys::moodId, m.moodId);
    m.moodKeyId = readInt (source, Keys::moodKeyId, m.moodKeyId);
    readArrangementFlags (source, m, Keys::subOctaveBass);
    m.bassOctave = clampLayerOctave (readInt (source, Keys::bassOctave, m.bassOctave));
    m.bodyOctave = clampLayerOctave (readInt (source, Keys::bodyOctave, m.bodyOctave));
    m.shimmerOctave = clampLayerOctave (readInt (source, Keys::shimmerOctave, m.shimmerOctave));
    m.outputLayerMode = indexOr (readInt (source, Keys::outputLayerMode, m.outputLayerMode), layerModeCount, 0);
    m.moodFifthOfFifth = readBool (source, Keys::moodFifthOfFifth, m.moodFifthOfFifth);
    m.moodTritone = readBool (source, Keys::moodTritone, m.moodTritone);
    m.moodChromaticMediant = readBool (source, Keys::moodChromaticMediant, m.moodChromaticMediant);
    m.moodSlashChords = readBool (source, Keys::moodSlashChords, m.moodSlashChords);
    m.currentScaleName = readString (source, Keys::currentScaleName, m.currentScaleName);
    m.currentRootKey = readString (source, Keys::currentRootKey, m.currentRootKey);
    m.currentSuggestedBpm = readString (source, Keys::currentSuggestedBpm, m.currentSuggestedBpm);
    // No stored selection loads as -1, meaning none.
    m.selectedSectionViewIndex = readInt (source, Keys::selectedSectionViewIndex, -1);

    // Sections are JSON text in an attribute of a sectionChain child. A parse failure leaves the
    // list as it was and drops the error text.
    if (auto* chain = root.getChildByName (StateKeys::sectionChain))
    {
        SectionList parsed;
        juce::String ignored;

        if (parseSectionsJson (parsed, chain->getStringAttribute (StateKeys::legacyJsonPayload), ignored))
            m.sections = parsed;
    }

    // A selection past the sections would name nothing once loaded.
    m.selectedSectionViewIndex = clampSelection (m.selectedSectionViewIndex, m.sections.size());
    // This format never stores a song key, so the key is always derived.
    deriveSongKey (m);
    return m;
}

// Any header mismatch returns an empty pointer; otherwise the text is handed to StrictXml.
std::unique_ptr<juce::XmlElement> stateXmlFromBinary (const void* data, int sizeInBytes)
{
    // The layout JUCE's AudioProcessor::copyXmlToBinary writes: "VC2!", the text's length, the text, a 0.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;

    // More than 8 bytes are needed to hold the magic and the length word, and the magic is read
    // little-endian.
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicXmlNumber)
        return {};

    const auto* text = static_cast<const char*> (data) + 8;
    // The length word sits in bytes 4 to 7, right before the text.
    const auto stated = (size_t) juce::ByteOrder::littleEndianInt (text - 4);
    // The stated length is capped to the bytes present, so sizeInBytes 20 with a stated 100 reads
    // 12 bytes. Trailing 0 bytes are then trimmed, so a stated 5 for a 4-character text plus its
    // terminator gives 4.
    auto length = juce::jmin ((size_t) sizeInBytes - 8, stated);

    // JUCE's reader stopped at a 0 byte; a length that counts the terminator is still the same text.
    while (length > 0 && text[length - 1] == 0)
        --length;

    juce::String ignored;
    // The parse error text is discarded, and the caller sees only the returned pointer.
    return tavrin::StrictXml::parse (text, length, ignored);
}

// Fills sections only on full success. Entries are built in a local list and copied at the end, so
// any failure sets error and leaves the caller's list unchanged.
bool parseSectionsJson (SectionList& sections, const juce::String& json, juce::String& error)
{
    // Empty text fails at once. Whitespace-only text skips the parser, so root stays void and
    // fails the object check below.
    juce::var root;

    // Through the strict reader (JUCE's overflows on long numbers); JUCE 7 wrote these with "\a" escapes.
    // Blank text stays void, as JUCE's reader left it.
    if (json.isEmpty()
        || (json.trim().isNotEmpty() && tavrin::StrictJson::parse (json, root, tavrin::StrictJson::Extras::juce7Escapes).failed()))
    {
        error = "Invalid JSON syntax.";
        return false;
    }

    if (! root.isObject())
    {
        error = "Root JSON must be an object.";
        return false;
    }

    // An object var that is not a DynamicObject fails here with its own message.
    if (root.getDynamicObject() == nullptr)
    {
        error = "Failed to parse object.";
        return false;
    }

    // A missing key gives a void var, whose getArray is null, and a value that is not an array
    // gives null too.
    const auto* array = root.getProperty (PortableProjectKeys::sections, {}).getArray();

    if (array == nullptr)
    {
        error = "Missing or invalid 'sections' array.";
        return false;
    }

    SectionList parsed;
    // Entries past maxSections are ignored without error, matching the tree reader's cap.
    const auto count = juce::jmin (array->size(), maxSections);

    for (int i = 0; i < count; ++i)
    {
        const auto& element = array->getReference (i);

        // One non-object element fails the whole list.
        if (! element.isObject() || element.getDynamicObject() == nullptr)
        {
            error = "Section array must contain objects.";
            return false;
        }

        SectionMode::SectionData section;

        // error is passed on, so a failing section ends the parse with whatever message
        // sectionFromJson left.
        if (! sectionFromJson (element, section, error))
            return false;

        parsed.add (section);
    }

    sections = parsed;
    return true;
}
