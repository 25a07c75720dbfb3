/*
 * Applies the current theme colours to the editor's widgets. applyThemeToWidgets first rethemes
 * the look-and-feels and child panels, then colours labels, combos, knobs, layer toggles and
 * output pills. Each of these is tinted by its layer colour: bass, body, or mauve for shimmer.
 * Finally the projects button's colours are copied onto the scaling control, and from there onto
 * the rendering, theme and display menus.
 */
#include "editor/VeltraneEditor.h"

#include "editing/LayerColours.h"
#include "editor/EditorDrawing.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/LookAndFeelColours.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

namespace
{

/** A header button's plain, themed colours. */
void applyHeaderButtonColours (juce::Button& button)
{
    // The off and on fills are surface0 and surface1, and each text colour is made readable
    // against its own fill with a 4.5 target.
    button.setColour (juce::TextButton::buttonColourId, themeColour (surface0));
    button.setColour (juce::TextButton::buttonOnColourId, themeColour (surface1));
    button.setColour (juce::TextButton::textColourOnId,
                      tavrin::readableTextColour (themeColour (text), themeColour (surface1), { themeColour (surface1) }, 4.5f, 1.0f));
    button.setColour (juce::TextButton::textColourOffId,
                      tavrin::readableTextColour (themeColour (text), themeColour (surface0), { themeColour (surface0) }, 4.5f, 1.0f));
}

// Copies only the four text-button colour ids, so that a control matches the look of a reference
// button.
void copyButtonColours (const juce::Component& from, juce::Component& to)
{
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        to.setColour (id, from.findColour (id));
}

} // namespace

void VeltraneEditor::applyThemeToWidgets()
{
    // The custom look-and-feel is recoloured first, because the progression text colour is read
    // back from it further down.
    customLookAndFeel.applyColours();
    projectLibrary.applyThemeColours();
    moodGenerator.applyTheme();
    chordJsonOverlay.applyTheme();
    sectionRenameDialog.applyTheme();
    sectionScalePopover.applyTheme();
    chordEditPopover.applyTheme();
    tavrin::applyThemeToLookAndFeel (roleTabLookAndFeel);
    tavrin::applyThemeToLookAndFeel (outputPillLookAndFeel);

    for (auto* label : { &bassOctaveLabel, &bodyOctaveLabel, &shimmerOctaveLabel, &bodyVoicingLabel, &shimmerVoicingLabel,
                         &outputsLabel, &outputDescriptionLabel, &pianoRollTitle, &pianoRollCaption, &keyLabel, &scaleLabel,
                         &bpmLabel, &syncLabel, &sectionsLabel, &sectionHoverLabel, &sectionSummaryLabel })
        label->setColour (juce::Label::textColourId, themeColour (subtext1));

    bpmValueLabel.setColour (juce::Label::textColourId, themeColour (text));
    statusLabel.setColour (juce::Label::textColourId, themeColour (subtext0));
    dockTipLabel.setColour (juce::Label::textColourId, themeColour (subtext1));

    for (auto* box : { &bassOctaveCombo, &bodyOctaveCombo, &shimmerOctaveCombo, &bodyVoicingCombo, &shimmerVoicingCombo,
                       &keyCombo, &scaleCombo })
    {
        box->setColour (juce::ComboBox::backgroundColourId, themeColour (surface0));
        box->setColour (juce::ComboBox::outlineColourId, themeColour (overlay2));
        box->setColour (juce::ComboBox::textColourId, themeColour (text));
        box->setColour (juce::ComboBox::arrowColourId, themeColour (mauve).withAlpha (0.85f));
    }

    // The shimmer knobs use mauve, the same accent as the shimmer pill and toggles, rather than a
    // layer-colour helper.
    const std::pair<ArrangementKnob*, juce::Colour> knobs[] {
        { &bassOctaveKnob, bassLayerColour() }, { &bodyOctaveKnob, bodyLayerColour() },
        { &bodyVoicingKnob, bodyLayerColour() }, { &shimmerOctaveKnob, themeColour (mauve) },
        { &shimmerVoicingKnob, themeColour (mauve) },
    };

    for (const auto& [knob, colour] : knobs)
    {
        knob->setColour (juce::Slider::textBoxTextColourId, themeColour (text));
        knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
        knob->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        knob->setColour (juce::Slider::rotarySliderFillColourId, colour);
        knob->setColour (juce::Slider::thumbColourId, colour);
        knob->setColour (juce::Slider::rotarySliderOutlineColourId, themeColour (surface2));
    }

    for (auto* toggle : { &bassAddOctaveToggle, &bassAddFifthToggle })
        EditorDrawing::applyTintedToggleColours (*toggle, bassLayerColour(), outputPillLookAndFeel);

    for (auto* toggle : { &bodyAddRootToggle, &bodyAddFifthToggle, &bodyShimmerTonesToggle })
        EditorDrawing::applyTintedToggleColours (*toggle, bodyLayerColour(), outputPillLookAndFeel);

    for (auto* toggle : { &shimmerOffButton, &shimmerTopButton, &shimmerColorButton, &shimmerHaloButton })
        EditorDrawing::applyTintedToggleColours (*toggle, themeColour (mauve), outputPillLookAndFeel);

    // These calls colour controls whose look depends on current state, so they run after the fixed
    // colours are set.
    updateVoiceTabs();
    updateLegatoToggle (processor.getWorkspaceSection());
    setSyncButtons (processor.getSyncMode());

    // One off-text colour has to stay readable against both the plain pill fill and its tinted
    // version, with a 3.5 target.
    const auto pillOff = tavrin::ensureContrastAgainstAll (themeColour (subtext1),
                                                           { themeColour (surface0), tavrin::textTint (themeColour (surface1), 0.16f) }, 3.5f);
    const std::pair<juce::TextButton*, juce::Colour> pills[] {
        { &outputAllPill, tavrin::focusRingColour() }, { &outputBassPill, bassLayerColour() },
        { &outputBodyPill, bodyLayerColour() }, { &outputShimmerPill, themeColour (mauve) },
    };

    for (const auto& [pill, colour] : pills)
    {
        // The on fill is surface0 moved 16% toward the pill's accent, and its text colour is
        // chosen to read on that fill.
        const auto onColour = themeColour (surface0).interpolatedWith (colour, 0.16f);
        pill->setColour (juce::TextButton::buttonColourId, themeColour (surface0));
        pill->setColour (juce::TextButton::textColourOffId, pillOff);
        pill->setColour (juce::TextButton::buttonOnColourId, onColour);
        pill->setColour (juce::TextButton::textColourOnId, tavrin::textColourOnFill (onColour));
        // The accent is also stored under EditorDrawing's own colour id for drawing code that
        // reads it from the pill.
        pill->setColour (EditorDrawing::tintAccentColourId, colour);
    }

    followPlayingToggle.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    followPlayingToggle.setColour (juce::TextButton::textColourOffId,
                                   tavrin::ensureContrast (themeColour (mauve), themeColour (surface0), 4.5f));

    for (auto* button : { &moodGeneratorButton, &chordPresetButton, &projectsButton, &arrangementHelpButton })
        applyHeaderButtonColours (*button);

    recolourHelpButton();
    progressionEditor.applyColourToAllText (customLookAndFeel.findColour (juce::TextEditor::textColourId));

    setClipChipIcon (*bassChip, bassLayerColour());
    setClipChipIcon (*bodyChip, bodyLayerColour());
    setClipChipIcon (*shimmerChip, themeColour (mauve));

    // The drag button may be null, so it is checked before its icon is set.
    if (dragMidiButton != nullptr)
        setClipChipIcon (*dragMidiButton, tavrin::focusRingColour());

    confirmationDialog.applyTheme();

    if (editorScaling != nullptr)
    {
        // The scaling control copies the projects button, and the kit menus then copy the scaling
        // control, so all of them match one source.
        copyButtonColours (projectsButton, *editorScaling);

        // The casts give the initializer list one pointer type across the three controls, and a
        // null control is skipped.
        for (juce::Component* kit : { (juce::Component*) openGLRendering.get(), (juce::Component*) themeMenu.get(),
                                      (juce::Component*) displayMenu.get() })
            if (kit != nullptr)
                copyButtonColours (*editorScaling, *kit);
    }

    repaint();
}

void VeltraneEditor::recolourHelpButton()
{
    // When an update is available, the help button switches to accent colours; otherwise it looks
    // like the other header buttons.
    if (processor.getUpdateChecker().isUpdateAvailable())
    {
        helpButton.setColour (juce::TextButton::buttonColourId, themeColour (mauve));
        helpButton.setColour (juce::TextButton::buttonOnColourId, tavrin::secondaryAccentColour());
        helpButton.setColour (juce::TextButton::textColourOffId, tavrin::textOnAccentColour());
        helpButton.setColour (juce::TextButton::textColourOnId, tavrin::textOnAccentColour());
    }
    else
    {
        applyHeaderButtonColours (helpButton);
    }
}

void VeltraneEditor::setClipChipIcon (juce::DrawableButton& chip, juce::Colour colour)
{
    // Builds the icon from SVG text in this colour. If parsing or drawable creation fails, the
    // chip keeps its previous images.
    if (auto svg = juce::parseXML (clipChipIconSvg (colour)))
        if (auto icon = juce::Drawable::createFromSVG (*svg))
            chip.setImages (icon.get());
}
