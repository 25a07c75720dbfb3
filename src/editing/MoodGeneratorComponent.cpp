/*
 * Builds the Mood Generator panel: combos for mood, key and bars, four option toggles, and a
 * clickable table of moods grouped by scale family. Each user change reaches onSettingsChanged
 * through settingsChanged. Generate 5 calls sectionGenerator up to 20 times, keeps up to five
 * sections with distinct progressions, and passes them to onGenerate before calling onClose. paint
 * rebuilds moodRowAreas and moodKeyAreas on every pass, and mouseMove and mouseDown hit-test those
 * lists, so the table reacts only to what was last painted.
 */
#include "editing/MoodGeneratorComponent.h"

#include "editing/LayerColours.h"
#include "harmony/NoteNames.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/LookAndFeelColours.h"
#include "kit/juce7/Fonts.h"
#include "mood/MoodMenu.h"

namespace
{
    // Height of the title band drawn by paint; the title text is centred within it.
    constexpr int headerHeight = 55;
    // Used when the bars text has no positive leading number; larger counts are clamped to
    // maximumBars.
    constexpr int defaultBars = 16;
    constexpr int maximumBars = 128;
    // maximumSections is the Generate 5 target. maximumAttempts limits the calls when the
    // generator keeps repeating progressions.
    constexpr int maximumSections = 5;
    constexpr int maximumAttempts = 20;
    // y of the rule above the first group. The lowest control ends at 152 + 28 = 180, and the
    // small print sits at 190, both above it.
    constexpr int tableTop = 206;
    constexpr int rowHeight = 20;
    constexpr float selectedRowAlpha = 0.54f;
    constexpr float hoveredRowAlpha = 0.42f;

    // keyNames index i is keyCombo item id i + 1, as filled in by the constructor and read back in
    // mouseDown.
    const juce::StringArray keyNames = noteNameList();
    // setBars selects one of these presets when the count is listed; otherwise it writes the
    // number as free text.
    const juce::StringArray barItems { "4", "8", "12", "16", "24", "32", "48", "64" };

    struct Column
    {
        const char* head;
        int x, width;
    };

    // Each column starts where the one before it ends (25 + 80 = 105, and so on); MOOD KEYS ends
    // at 475.
    constexpr Column columns[] { { "MOOD", 25, 80 }, { "SCALE", 105, 125 }, { "BPM", 230, 70 }, { "BARS", 300, 35 }, { "MOOD KEYS", 335, 140 } };

    using tavrin::themeColour;

    // Small print (the line under the options and the column heads).
    juce::Colour smallPrintColour()
    {
        return tavrin::ensureContrastAgainstAll (themeColour (tavrin::theme::subtext0), { themeColour (tavrin::theme::mantle) }, 4.5f);
    }

    // A translucent text colour on a row: kept when it reads well over the row, else raised until it does.
    juce::Colour rowTextColour (juce::Colour colour, float alpha, juce::Colour row)
    {
        const auto translucent = colour.withAlpha (alpha);
        // The check uses the colour as it is seen, the translucent text composited over the row.
        // The fallback returns that opaque composite pushed to 4.5 against the row.
        const auto composite = row.overlaidWith (translucent);

        if (tavrin::contrastRatio (composite, row) >= 4.5f)
            return translucent;

        return tavrin::ensureContrastAgainstAll (composite, { row }, 4.5f);
    }

    // The number a text starts with, as JUCE reads it, but saturating instead of wrapping.
    juce::int64 leadingNumber (const juce::String& text)
    {
        auto p = text.getCharPointer();
        while (p.isWhitespace())
            ++p;

        // Only one sign is read: "--5" stops at the second '-' with no digits and gives 0.
        const auto negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;

        constexpr juce::int64 ceiling = 1000000000000LL;
        juce::int64 value = 0;

        // Each step clamps to the ceiling, so a long digit run stays at 10^12 without overflow.
        // "99999999999999" gives 10^12, which getBars then cuts to 128.
        for (; p.isDigit(); ++p)
            value = juce::jmin (ceiling, value * 10 + (juce::int64) (*p - '0'));

        return negative ? -value : value;
    }
}

//==============================================================================
const std::vector<MoodTableGroup>& moodTableGroups()
{
    // Built on first use. Each row holds mood, scale, BPM range and a comma-separated key list
    // that paint splits. A clicked key selects in keyCombo only when its trimmed text matches an
    // entry of keyNames.
    static const std::vector<MoodTableGroup> groups {
        { "Full Scales (7-note)",
          { { "Space", "Lydian", "60-80", "C, F, G, D#" },
            { "Forest", "Dorian", "70-95", "D, A, E, G" },
            { "Water", "Mixolydian", "75-100", "A#, D#, G#, C" },
            { "Desert", "Phrygian", "50-70", "E, B, F#, A" },
            { "Night", "Minor", "55-75", "A, D, E, G" },
            { "Aurora", "Major", "85-110", "D, A, E, F#" } } },
        { "Pentatonic & Exotic",
          { { "Tribal", "Pentatonic Minor", "90-120", "A, E, D, G" },
            { "Meadow", "Pentatonic Major", "75-100", "G, C, D, F" },
            { "Fog", "Hirajoshi", "45-65", "F#, B, D#, A#" },
            { "Smoke", "Blues", "60-85", "E, A, G, A#" },
            { "Sands", "Egyptian", "55-80", "D, E, A, B" } } },
        { "Cinematic",
          { { "Velvet", "Melodic Minor", "118-128", "C, F, D#, G#" },
            { "Noir", "Lydian Dominant", "50-70", "D, A#, D#, G" },
            { "Rust", "Locrian", "55-80", "B, F#, C#, F" },
            { "Glass", "Whole Tone", "55-75", "C, D, F#, G#" },
            { "Ember", "Hungarian Minor", "65-90", "C, A, D, F#" } } },
    };

    return groups;
}

//==============================================================================
/** Hears the option toggles' pointer entering and leaving, for the tips. */
struct MoodGeneratorComponent::ToggleListener : juce::MouseListener
{
    explicit ToggleListener (MoodGeneratorComponent& panel) : owner (panel) {}

    void mouseEnter (const juce::MouseEvent& event) override { owner.toggleMouseEnter (event); }
    void mouseExit (const juce::MouseEvent& event) override { owner.toggleMouseExit (event); }

    MoodGeneratorComponent& owner;
};

// Without a seed the MoodTable is default-constructed; with one, it is built from that seed.
MoodGeneratorComponent::MoodGeneratorComponent (std::optional<std::uint32_t> seed)
    : moodTable (seed.has_value() ? std::make_unique<MoodTable> (*seed) : std::make_unique<MoodTable>())
{
    // sectionGenerator is a replaceable member. generateFive calls only through it, and this
    // default forwards to moodTable.
    sectionGenerator = [this] (const juce::String& mood, const juce::String& key, int bars, HarmonicOptions options)
    {
        return moodTable->generateMoodSection (mood, key, bars, options);
    };

    for (auto* button : { &closeButton, &generateButton })
    {
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (*button);
    }

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    generateButton.onClick = [this] { generateFive(); };

    // Separators take an id too, so a mood keeps its id whatever the menu around it looks like.
    const auto moods = moodMenuItems();
    // Ids are index + 1 over the whole list, separators included. With "---" at index 3, the next
    // mood gets id 5, not 4.
    for (int index = 0; index < moods.size(); ++index)
    {
        if (moods[index] == "---")
            moodCombo.addSeparator();
        else
            moodCombo.addItem (moods[index], index + 1);
    }

    keyCombo.addItemList (keyNames, 1);
    barsCombo.addItemList (barItems, 1);
    // Editable so any count can be typed; getBars reads that text back leniently.
    barsCombo.setEditableText (true);

    moodCombo.setSelectedId (1, juce::dontSendNotification);
    keyCombo.setSelectedId (1, juce::dontSendNotification);
    // Id 4 is "16", the same as defaultBars; refreshMoodDetails at the end of the constructor then
    // replaces it with the first mood's suggestion.
    barsCombo.setSelectedId (4, juce::dontSendNotification);

    // A mood change reloads the description and resets the bars to the mood's suggested count.
    moodCombo.onChange = [this]
    {
        refreshMoodDetails();
        settingsChanged();
    };

    for (auto* combo : { &keyCombo, &barsCombo })
        combo->onChange = [this]
        {
            repaint();
            settingsChanged();
        };

    for (auto* label : { &moodLabel, &keyLabel, &barsLabel })
    {
        label->setFont (tavrin::makeFont (14.0f));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setBorderSize ({});
    }

    descriptionLabel.setFont (tavrin::makeFont (13.0f));
    descriptionLabel.setJustificationType (juce::Justification::centredLeft);
    descriptionLabel.setBorderSize ({});
    // A scale of 1.0 keeps the description text from being squeezed sideways to fit.
    descriptionLabel.setMinimumHorizontalScale (1.0f);

    for (auto* component : std::initializer_list<juce::Component*> { &moodLabel, &moodCombo, &keyLabel, &keyCombo,
                                                                     &barsLabel, &barsCombo, &descriptionLabel })
        addAndMakeVisible (*component);

    // The listener must exist before the loop below registers it on each toggle; the destructor
    // unregisters it.
    toggleListener = std::make_unique<ToggleListener> (*this);
    // Slash chords start on; the other three options keep the default off state.
    slashChordsToggle.setToggleState (true, juce::dontSendNotification);

    for (auto* toggle : toggles())
    {
        toggle->setLookAndFeel (&optionLookAndFeel);
        // A click flips the toggle's state itself; onClick then only reports the change.
        toggle->setClickingTogglesState (true);
        toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        toggle->addMouseListener (toggleListener.get(), false);
        toggle->onClick = [this] { settingsChanged(); };
        addAndMakeVisible (*toggle);
    }

    applyTheme();
    refreshMoodDetails();
}

MoodGeneratorComponent::~MoodGeneratorComponent()
{
    // Each toggle refers to both the listener and the look-and-feel, so both are detached here.
    for (auto* toggle : toggles())
    {
        toggle->removeMouseListener (toggleListener.get());
        toggle->setLookAndFeel (nullptr);
    }
}

std::vector<juce::TextButton*> MoodGeneratorComponent::toggles()
{
    return { &fifthOfFifthToggle, &tritoneSubToggle, &chromaticMediantToggle, &slashChordsToggle };
}

void MoodGeneratorComponent::settingsChanged()
{
    if (onSettingsChanged)
        onSettingsChanged();
}

//==============================================================================
int MoodGeneratorComponent::getBars() const
{
    // For example, "24" gives 24, " 32 bars" gives 32, "0", "-5" or "abc" give 16, and "500" gives
    // 128.
    const auto bars = leadingNumber (barsCombo.getText());

    if (bars <= 0)
        return defaultBars;

    return (int) juce::jmin<juce::int64> (bars, maximumBars);
}

int MoodGeneratorComponent::getSelectedKeyId() const   { return keyCombo.getSelectedId(); }
int MoodGeneratorComponent::getSelectedMoodId() const  { return moodCombo.getSelectedId(); }
juce::String MoodGeneratorComponent::getMoodName() const { return moodCombo.getText(); }

bool MoodGeneratorComponent::isFifthOfFifthEnabled() const     { return fifthOfFifthToggle.getToggleState(); }
bool MoodGeneratorComponent::isTritoneSubEnabled() const       { return tritoneSubToggle.getToggleState(); }
bool MoodGeneratorComponent::isChromaticMediantEnabled() const { return chromaticMediantToggle.getToggleState(); }
bool MoodGeneratorComponent::isSlashChordsEnabled() const      { return slashChordsToggle.getToggleState(); }

void MoodGeneratorComponent::setFifthOfFifthEnabled (bool on)     { fifthOfFifthToggle.setToggleState (on, juce::dontSendNotification); }
void MoodGeneratorComponent::setTritoneSubEnabled (bool on)       { tritoneSubToggle.setToggleState (on, juce::dontSendNotification); }
void MoodGeneratorComponent::setChromaticMediantEnabled (bool on) { chromaticMediantToggle.setToggleState (on, juce::dontSendNotification); }
void MoodGeneratorComponent::setSlashChordsEnabled (bool on)      { slashChordsToggle.setToggleState (on, juce::dontSendNotification); }

// Uses dontSendNotification, so setting the bars here never triggers settingsChanged.
void MoodGeneratorComponent::setBars (int bars)
{
    const auto index = barItems.indexOf (juce::String (bars));

    if (index >= 0)
        barsCombo.setSelectedId (index + 1, juce::dontSendNotification);
    else
        barsCombo.setText (juce::String (bars), juce::dontSendNotification);
}

void MoodGeneratorComponent::setSelectedKeyId (int id)
{
    // An id the combo does not hold is ignored, and the current key stays selected.
    if (keyCombo.indexOfItemId (id) < 0)
        return;

    keyCombo.setSelectedId (id, juce::dontSendNotification);
    repaint();
}

void MoodGeneratorComponent::setSelectedMoodId (int id)
{
    if (moodCombo.indexOfItemId (id) < 0)
        return;

    moodCombo.setSelectedId (id, juce::dontSendNotification);
    refreshMoodDetails();
}

void MoodGeneratorComponent::selectMoodByName (const juce::String& mood, juce::NotificationType notification)
{
    // Matches item text exactly. With sendNotificationAsync the combo's onChange later refreshes
    // the details and reports the change.
    for (int index = 0; index < moodCombo.getNumItems(); ++index)
        if (moodCombo.getItemText (index) == mood)
            moodCombo.setSelectedId (moodCombo.getItemId (index), notification);
}

void MoodGeneratorComponent::refreshMoodDetails()
{
    const auto mood = getMoodName();
    // moodDescription is the text the label falls back to when a tip or table hover ends.
    moodDescription = moodTable->getDescription (mood);
    descriptionLabel.setText (moodDescription, juce::dontSendNotification);
    // Changing mood always resets bars to the mood's suggestion, replacing a typed count.
    setBars (moodTable->suggestedBars (mood));
    repaint();
}

//==============================================================================
void MoodGeneratorComponent::generateFive()
{
    const auto mood = getMoodName();
    const auto key = keyCombo.getText();
    const HarmonicOptions options { isFifthOfFifthEnabled(), isTritoneSubEnabled(), isChromaticMediantEnabled(),
                                    isSlashChordsEnabled() };

    std::vector<SectionMode::SectionData> sections;
    juce::StringArray progressions;

    // Stops at five sections or 20 calls, whichever comes first; each call reads the bars text
    // again.
    for (int attempt = 0; attempt < maximumAttempts && (int) sections.size() < maximumSections; ++attempt)
    {
        auto section = sectionGenerator (mood, key, getBars(), options);
        const auto progression = section.progression.trim();

        // Exact comparison: progressions that differ only in case are different chords ("Cm" and "CM").
        if (progression.isNotEmpty() && ! progressions.contains (progression, false))
        {
            progressions.add (progression);
            sections.push_back (std::move (section));
        }
    }

    // If every attempt gave an empty or repeated progression, one more unfiltered call keeps
    // onGenerate from receiving an empty list.
    if (sections.empty())
        sections.push_back (sectionGenerator (mood, key, getBars(), options));

    // onGenerate runs before onClose, so the receiver gets the sections while the panel is still
    // open.
    if (onGenerate)
        onGenerate (sections);

    if (onClose)
        onClose();
}

//==============================================================================
juce::String MoodGeneratorComponent::tipFor (const juce::Button& toggle) const
{
    if (&toggle == &fifthOfFifthToggle)
        return "Fifth of Fifth: Creates an exciting 'lift' - the classic jazz/pop surprise. Guaranteed when enabled.";

    if (&toggle == &tritoneSubToggle)
        return "Tritone Sub: Smooth jazz tension through shared tendency tones. Guaranteed when enabled.";

    if (&toggle == &chromaticMediantToggle)
        return "Chromatic Mediant: Cinematic color shift by thirds that keeps a shared note. Guaranteed when enabled.";

    // Any other button, which among the four toggles is slash chords, gets a tip that depends on
    // the current mood.
    return slashChordTip (getMoodName());
}

void MoodGeneratorComponent::toggleMouseEnter (const juce::MouseEvent& event)
{
    // eventComponent is the toggle the listener was added to; a component that is not a button is
    // ignored.
    if (auto* toggle = dynamic_cast<juce::Button*> (event.eventComponent))
        descriptionLabel.setText (tipFor (*toggle), juce::dontSendNotification);
}

void MoodGeneratorComponent::toggleMouseExit (const juce::MouseEvent&)
{
    descriptionLabel.setText (moodDescription, juce::dontSendNotification);
}

//==============================================================================
void MoodGeneratorComponent::applyTheme()
{
    using namespace tavrin::theme;
    const auto surface = themeColour (surface0);

    tavrin::applyThemeToLookAndFeel (optionLookAndFeel);

    const auto closeText = tavrin::readableTextColour (themeColour (text), surface, { surface }, 4.5f, 1.0f);
    closeButton.setColour (juce::TextButton::buttonColourId, surface);
    closeButton.setColour (juce::TextButton::textColourOffId, closeText);
    closeButton.setColour (juce::TextButton::textColourOnId, closeText);

    // Under this palette the mauve label only goes through ensureContrast; the other palettes use
    // readableTextColour with a 4.5 target.
    const auto generateText = tavrin::theme::currentPaletteIs ("catppuccin-mocha")
                                  ? tavrin::ensureContrast (themeColour (mauve), surface, 4.5f)
                                  : tavrin::readableTextColour (themeColour (mauve), surface, { surface }, 4.5f, 1.0f);
    generateButton.setColour (juce::TextButton::buttonColourId, surface);
    generateButton.setColour (juce::TextButton::textColourOffId, generateText);
    generateButton.setColour (juce::TextButton::textColourOnId, generateText);

    const auto labelText = tavrin::ensureContrastAgainstAll (themeColour (subtext1), { themeColour (mantle) }, 4.5f);
    for (auto* label : { &moodLabel, &keyLabel, &barsLabel, &descriptionLabel })
        label->setColour (juce::Label::textColourId, labelText);

    for (auto* combo : { &moodCombo, &keyCombo, &barsCombo })
    {
        combo->setColour (juce::ComboBox::backgroundColourId, themeColour (base));
        combo->setColour (juce::ComboBox::outlineColourId, themeColour (overlay2));
        combo->setColour (juce::ComboBox::textColourId, themeColour (text));
        combo->setColour (juce::ComboBox::arrowColourId, themeColour (mauve));
    }

    // Yellow is the only tint passed through ensureContrast against the surface. The slash chords
    // tint follows the Bass layer colour, so it changes with the palette's accent choice.
    fifthOfFifthToggle.setColour (juce::TextButton::buttonOnColourId, tavrin::ensureContrast (themeColour (yellow), surface, 4.5f));
    tritoneSubToggle.setColour (juce::TextButton::buttonOnColourId, themeColour (mauve));
    chromaticMediantToggle.setColour (juce::TextButton::buttonOnColourId, themeColour (mauve));
    slashChordsToggle.setColour (juce::TextButton::buttonOnColourId, bassLayerColour());

    repaint();
}

//==============================================================================
void MoodGeneratorComponent::paint (juce::Graphics& g)
{
    using namespace tavrin::theme;
    const auto w = getWidth();
    const auto h = getHeight();
    const auto mantleColour = themeColour (mantle);

    g.setColour (mantleColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    // The band is rounded on top only: a rounded band, then its lower part square.
    g.setColour (themeColour (base));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) headerHeight, 6.0f);
    // Squares off the band from y 6, the corner radius, down to its bottom, hiding the lower
    // rounded corners.
    g.fillRect (0, 6, w, headerHeight - 6);

    g.setColour (themeColour (text));
    g.setFont (tavrin::makeFont (24.0f, true));
    g.drawText ("Mood Generator", 25, 0, w - 50, headerHeight, juce::Justification::centredLeft, true);

    g.setColour (themeColour (overlay2));
    // Inset by one pixel so the 2 px stroke stays inside the bounds.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, 5.0f, 2.0f);

    const auto smallPrint = smallPrintColour();
    g.setColour (smallPrint);
    g.setFont (tavrin::makeFont (11.0f));
    g.drawText ("Each mood uses a unique scale with matched voicing. Generate 5 replaces all sections.",
                25, 190, w - 50, 14, juce::Justification::centredLeft, true);

    const auto lineColour = themeColour (surface2);
    g.setColour (lineColour);
    g.fillRect (25, tableTop, w - 50, 1);

    // The hit areas are rebuilt on every paint, so they match the layout last drawn; mouse
    // handling reads them between paints.
    moodRowAreas.clear();
    moodKeyAreas.clear();

    const auto selectedMood = getMoodName();
    const auto selectedKey = keyCombo.getText();
    const auto titleColour = tavrin::ensureContrast (themeColour (mauve), mantleColour, 4.5f);
    const auto barsTint = bassLayerColour();
    const auto rowFont = tavrin::makeFont (13.0f);
    // The separator is measured once, so key positions advance by the same amount at each comma.
    const auto separatorWidth = juce::roundToInt (tavrin::stringWidth (rowFont, ", "));
    auto y = tableTop;
    auto first = true;

    // Each group adds a 4 px gap and a rule (except before the first), 8 px, a 17 px title and a
    // 13 px head row, then 20 px per mood row. The first title sits at 214, its heads at 231 and
    // its first row at 244.
    for (const auto& group : moodTableGroups())
    {
        if (! first)
        {
            y += 4;
            g.setColour (lineColour);
            g.fillRect (25, y, w - 50, 1);
        }

        first = false;
        y += 8;
        g.setColour (titleColour);
        g.setFont (tavrin::makeFont (14.0f, true));
        g.drawText (group.title, 25, y, w - 50, 18, juce::Justification::centredLeft, true);
        y += 17;

        g.setColour (smallPrint);
        g.setFont (tavrin::makeFont (10.0f));
        for (const auto& column : columns)
            g.drawText (column.head, column.x, y, column.width, 12, juce::Justification::centredLeft, true);
        y += 13;

        for (const auto& row : group.rows)
        {
            const juce::String mood (row.mood);
            const auto selected = mood == selectedMood;
            // The selected row is never drawn as hovered, so it keeps its stronger fill.
            const auto hovered = ! selected && mood == hoveredMood;
            const juce::Rectangle<int> rowArea (21, y - 1, w - 42, rowHeight);
            auto background = mantleColour;

            if (selected || hovered)
            {
                const auto fill = themeColour (surface1).withAlpha (selected ? selectedRowAlpha : hoveredRowAlpha);
                g.setColour (fill);
                g.fillRoundedRectangle (rowArea.toFloat(), 4.0f);
                // background becomes the composited row colour, so text contrast is judged against
                // what is actually on screen.
                background = mantleColour.overlaidWith (fill);
            }

            moodRowAreas.push_back ({ rowArea, mood, {} });

            // Picks the alpha for the row's state: plain, selected or hovered.
            const auto alpha = [selected, hovered] (float plain, float whenSelected, float whenHovered)
            {
                return selected ? whenSelected : (hovered ? whenHovered : plain);
            };

            g.setFont (rowFont);
            const auto cell = [&] (int column, const juce::String& text, juce::Colour colour)
            {
                g.setColour (colour);
                g.drawText (text, columns[column].x, y + 1, columns[column].width, 16, juce::Justification::centredLeft, true);
            };

            cell (0, mood, rowTextColour (themeColour (mauve), alpha (0.85f, 1.0f, 0.95f), background));
            cell (1, row.scale, rowTextColour (themeColour (text), alpha (0.65f, 0.85f, 0.8f), background));
            cell (2, row.bpm, rowTextColour (themeColour (yellow), alpha (0.8f, 1.0f, 0.95f), background));
            // The BARS column shows the mood's suggested count, not the current bars setting.
            cell (3, juce::String (moodTable->suggestedBars (mood)), rowTextColour (barsTint, alpha (0.8f, 1.0f, 0.95f), background));

            const auto keysColour = rowTextColour (themeColour (green), alpha (0.8f, 1.0f, 0.95f), background);
            auto keyX = columns[4].x;
            auto firstKey = true;

            // Keys are drawn and measured one at a time so each gets its own hit area; the
            // separators use the plain keys colour.
            for (auto key : juce::StringArray::fromTokens (row.keys, ",", {}))
            {
                key = key.trim();

                if (! firstKey)
                {
                    g.setColour (keysColour);
                    g.drawText (", ", keyX, y + 1, separatorWidth, 16, juce::Justification::centredLeft, false);
                    keyX += separatorWidth;
                }

                firstKey = false;
                auto colour = keysColour;

                // The hovered key takes precedence. On the selected row, the key equal to the key
                // combo's text is drawn in full text colour.
                if (mood == hoveredMood && key == hoveredKey)
                    colour = rowTextColour (themeColour (text), 0.92f, background);
                else if (selected && key == selectedKey)
                    colour = rowTextColour (themeColour (text), 1.0f, background);

                const auto keyWidth = juce::roundToInt (tavrin::stringWidth (rowFont, key));
                g.setColour (colour);
                g.drawText (key, keyX, y + 1, keyWidth + 1, 16, juce::Justification::centredLeft, false);
                // The hit box pads the key by 2 px on each side and spans the full row height.
                moodKeyAreas.push_back ({ { keyX - 2, y - 1, keyWidth + 4, rowHeight }, mood, key });
                keyX += keyWidth;
            }

            y += rowHeight;
        }
    }
}

void MoodGeneratorComponent::resized()
{
    const auto w = getWidth();
    closeButton.setBounds (w - 95, 14, 70, 28);
    generateButton.setBounds (w - 195, 14, 90, 28);
    moodLabel.setBounds (25, 68, 50, 30);
    moodCombo.setBounds (80, 68, 110, 30);
    keyLabel.setBounds (210, 68, 35, 30);
    keyCombo.setBounds (250, 68, 60, 30);
    slashChordsToggle.setBounds (322, 69, 130, 28);
    // Width w - 147 ends the description at w - 122, exactly where the bars label starts.
    descriptionLabel.setBounds (25, 106, w - 147, 44);
    barsLabel.setBounds (w - 122, 107, 35, 20);
    barsCombo.setBounds (w - 85, 106, 58, 22);
    fifthOfFifthToggle.setBounds (25, 152, 127, 28);
    tritoneSubToggle.setBounds (160, 152, 123, 28);
    chromaticMediantToggle.setBounds (291, 152, 164, 28);
}

//==============================================================================
const MoodGeneratorComponent::TableArea* MoodGeneratorComponent::areaAt (const std::vector<TableArea>& areas,
                                                                         juce::Point<int> position) const
{
    // Returns the first match in paint order. The pointer stays valid only until the next paint
    // clears the vector.
    for (const auto& area : areas)
        if (area.area.contains (position))
            return &area;

    return nullptr;
}

void MoodGeneratorComponent::updateHover (const juce::String& mood, const juce::String& key)
{
    if (mood != hoveredMood || key != hoveredKey)
    {
        hoveredMood = mood;
        hoveredKey = key;
    }

    // While a row is hovered, its mood's description replaces the selected one; with no hover,
    // moodDescription is restored.
    if (hoveredMood.isNotEmpty())
    {
        descriptionLabel.setText (moodTable->getDescription (hoveredMood), juce::dontSendNotification);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
    else
    {
        descriptionLabel.setText (moodDescription, juce::dontSendNotification);
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    repaint();
}

void MoodGeneratorComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    // Key areas are tested first because each key box overlaps its row's area, and the more
    // specific hit must win.
    if (const auto* key = areaAt (moodKeyAreas, position))
        updateHover (key->mood, key->key);
    else if (const auto* row = areaAt (moodRowAreas, position))
        updateHover (row->mood, {});
    else
        updateHover ({}, {});
}

void MoodGeneratorComponent::mouseEnter (const juce::MouseEvent& event)
{
    // Reuses the move path so the hover state is set on entry without waiting for a move.
    mouseMove (event);
}

void MoodGeneratorComponent::mouseExit (const juce::MouseEvent&)
{
    // Nothing to undo when no row was hovered.
    if (hoveredMood.isEmpty())
        return;

    hoveredMood = {};
    hoveredKey = {};
    descriptionLabel.setText (moodDescription, juce::dontSendNotification);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void MoodGeneratorComponent::mouseDown (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();

    if (const auto* key = areaAt (moodKeyAreas, position))
    {
        const auto mood = key->mood;
        const auto keyIndex = keyNames.indexOf (key->key);
        // A key click selects the mood silently, then the key, then refreshes and reports once.
        // refreshMoodDetails also resets the bars to the mood's suggestion.
        selectMoodByName (mood, juce::dontSendNotification);

        if (keyIndex >= 0)
            keyCombo.setSelectedId (keyIndex + 1, juce::dontSendNotification);

        refreshMoodDetails();
        settingsChanged();
    }
    else if (const auto* row = areaAt (moodRowAreas, position))
    {
        // A plain row click leaves the refresh and the report to the combo's onChange, which runs
        // asynchronously.
        selectMoodByName (row->mood, juce::sendNotificationAsync);
    }
}
