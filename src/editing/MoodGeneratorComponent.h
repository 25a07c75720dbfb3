#pragma once

#include "editing/HarmonicOptionButtonLookAndFeel.h"
#include "mood/MoodTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** One row of the dialog's mood table: what it shows of a mood. */
struct MoodTableRow
{
    const char* mood;
    const char* scale;
    const char* bpm;
    const char* keys; // suggested keys, ", " between them
};

/** A titled group of rows of the mood table. */
struct MoodTableGroup
{
    const char* title;
    std::vector<MoodTableRow> rows;
};

/** The three groups of the mood table, in the order they are drawn. */
const std::vector<MoodTableGroup>& moodTableGroups();

/** The "Mood Generator" panel: a mood, a key, a bar count and four harmonic options; the mood's
    description and tips; a table of the sixteen moods whose rows and suggested keys can be clicked;
    and "Generate 5", which hands up to five distinct generated sections to the editor. It never
    changes the song itself: the editor asks for confirmation and replaces the sections.

    Owns its own MoodTable, shared with nobody. Message thread only. */
class MoodGeneratorComponent : public juce::Component
{
public:
    /** The generator a section is drawn from: mood, key, bars, options. */
    using SectionGenerator = std::function<SectionMode::SectionData (const juce::String&, const juce::String&, int, HarmonicOptions)>;

    /** A painted table row, or a suggested key of one, with what a click on it selects. */
    struct TableArea
    {
        juce::Rectangle<int> area;
        juce::String mood, key;
    };

    /** Builds the panel with the theme applied and Space's details shown. A seed makes the mood table's
        generator repeatable; without one it is seeded from the system. */
    explicit MoodGeneratorComponent (std::optional<std::uint32_t> seed = {});
    ~MoodGeneratorComponent() override;

    /** The generated sections, one to five. */
    std::function<void (const std::vector<SectionMode::SectionData>&)> onGenerate;
    /** "Close" was pressed, or a generation finished. */
    std::function<void()> onClose;
    /** The mood, key, bar count or an option changed through the panel. */
    std::function<void()> onSettingsChanged;

    /** Where generateFive draws its sections: the mood table's generator unless replaced. */
    SectionGenerator sectionGenerator;

    //==============================================================================
    /** The height the panel wants: 672. */
    int getPreferredHeight() const noexcept { return preferredHeight; }

    /** The bars combo's text as a number: 16 when it is not above 0, at most 128. Long digit runs
        saturate instead of wrapping. */
    int getBars() const;
    int getSelectedKeyId() const;
    int getSelectedMoodId() const;
    juce::String getMoodName() const;

    bool isFifthOfFifthEnabled() const;
    bool isTritoneSubEnabled() const;
    bool isChromaticMediantEnabled() const;
    bool isSlashChordsEnabled() const;

    /** These set a toggle without notification. */
    void setFifthOfFifthEnabled (bool shouldBeOn);
    void setTritoneSubEnabled (bool shouldBeOn);
    void setChromaticMediantEnabled (bool shouldBeOn);
    void setSlashChordsEnabled (bool shouldBeOn);

    /** Selects the bars item of that number, or else shows the number as the combo's text; no notification. */
    void setBars (int bars);
    /** Selects a key (1 C to 12 B) without notification; an id naming no key changes nothing. */
    void setSelectedKeyId (int id);
    /** Selects a mood without notification and shows its details; an id naming a separator or
        nothing changes nothing. */
    void setSelectedMoodId (int id);

    /** Shows the selected mood's description and suggested bar count (without notification). */
    void refreshMoodDetails();

    /** Re-colours everything from the current theme; the editor calls it on every theme change. */
    void applyTheme();

    /** The "Generate 5" action: up to five sections with distinct progressions, then onGenerate and onClose. */
    void generateFive();

    /** The table rows and suggested keys as last painted. */
    const std::vector<TableArea>& getMoodRowAreas() const noexcept { return moodRowAreas; }
    const std::vector<TableArea>& getMoodKeyAreas() const noexcept { return moodKeyAreas; }
    const juce::String& getHoveredMood() const noexcept { return hoveredMood; }
    const juce::String& getHoveredKey() const noexcept { return hoveredKey; }

    /** The tip the description shows while the pointer is over an option toggle. */
    juce::String tipFor (const juce::Button& toggle) const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;

    static constexpr int preferredHeight = 672;

    //==============================================================================
    std::unique_ptr<MoodTable> moodTable;

    juce::TextButton closeButton { "Close" };
    juce::TextButton generateButton { "Generate 5" };
    juce::Label moodLabel { {}, "Mood:" };
    juce::ComboBox moodCombo;
    juce::Label keyLabel { {}, "Key:" };
    juce::ComboBox keyCombo;
    juce::Label barsLabel { {}, "Bars:" };
    juce::ComboBox barsCombo;
    juce::Label descriptionLabel;

    /** The selected mood's description, shown again when a hover ends. */
    juce::String moodDescription;

    /** Declared before the toggles, which drop it in the destructor. */
    HarmonicOptionButtonLookAndFeel optionLookAndFeel;
    juce::TextButton fifthOfFifthToggle { "Fifth of Fifth" };
    juce::TextButton tritoneSubToggle { "Tritone Sub" };
    juce::TextButton chromaticMediantToggle { "Chromatic Mediant" };
    juce::TextButton slashChordsToggle { "Slash Chords" };

private:
    // Mouse events of the toggles (the panel listens to them for the tips).
    void toggleMouseEnter (const juce::MouseEvent& event);
    void toggleMouseExit (const juce::MouseEvent& event);
    std::vector<juce::TextButton*> toggles();
    const TableArea* areaAt (const std::vector<TableArea>& areas, juce::Point<int> position) const;
    void updateHover (const juce::String& mood, const juce::String& key);
    void selectMoodByName (const juce::String& mood, juce::NotificationType notification);
    void settingsChanged();

    struct ToggleListener;
    std::unique_ptr<ToggleListener> toggleListener;

    std::vector<TableArea> moodRowAreas;
    std::vector<TableArea> moodKeyAreas;
    juce::String hoveredMood, hoveredKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MoodGeneratorComponent)
};
