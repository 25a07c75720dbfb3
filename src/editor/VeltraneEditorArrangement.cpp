/*
 * Keeps the arrangement controls in step with the processor: the voice tabs, the legato toggle,
 * the shimmer mode buttons, the clip chips and the output-layer pills. Shimmer mode is stored in
 * the processor as two flags, top note and colour notes. setShimmerMode writes those flags and
 * updateShimmerControls reads them back into the buttons and chips. updateShimmerControls then
 * calls updateOutputControls, which refreshes the voice tabs, the clip tooltips and the roll's
 * output mode. Whether any valid chord carries layer-3 notes decides which output modes and chips
 * are offered, and an output mode that needs shimmer is filtered out when there are none.
 */
#include "editor/VeltraneEditor.h"

#include "editing/LayerColours.h"
#include "editor/EditorDrawing.h"
#include "editor/OutputLayers.h"
#include "kit/interface/ColourRules.h"

using EditorDrawing::themeColour;
using namespace tavrin::theme;

// Returns true at the first valid chord event whose layer-3 note list from the processor is
// non-empty. Layer 3 is the layer this file treats as shimmer, as toggleOutputLayer also shows.
// With no events it returns false.
bool VeltraneEditor::hasShimmerNotes() const
{
    const auto events = processor.getChordEvents();

    for (int i = 0; i < (int) events.size(); ++i)
        if (events[(size_t) i].valid && ! processor.getChordLayerNotes (i, 3).empty())
            return true;

    return false;
}

void VeltraneEditor::updateVoiceTabs()
{
    const auto surface0Colour = themeColour (surface0), surface1Colour = themeColour (surface1);
    // The off-state text colour is adjusted for a ratio of at least 3.5 against every background
    // an unselected tab may show, including a 0.16 text tint over surface1. The on-state text is
    // held to 4.5.
    const auto textOff = tavrin::ensureContrastAgainstAll (themeColour (subtext1),
                                                           { surface0Colour, surface1Colour, tavrin::textTint (surface1Colour, 0.16f) }, 3.5f);
    const auto textOn = tavrin::ensureContrastAgainstAll (tavrin::ensureContrast (themeColour (text), surface1Colour, 4.5f),
                                                          { surface1Colour, themeColour (surface2) }, 4.5f);
    // The array order gives each tab its index: bass 0, body 1, shimmer 2. updateLayout's legato
    // toggle reads selectedVoiceTab with the same mapping.
    const std::pair<juce::TextButton*, juce::Colour> tabs[] {
        { &bassTab, bassLayerColour() }, { &bodyTab, bodyLayerColour() }, { &shimmerTab, themeColour (mauve) },
    };

    for (int i = 0; i < 3; ++i)
    {
        auto& tab = *tabs[i].first;
        tab.setColour (juce::TextButton::buttonColourId, surface0Colour);
        tab.setColour (juce::TextButton::buttonOnColourId, surface1Colour);
        tab.setColour (juce::TextButton::textColourOffId, textOff);
        tab.setColour (juce::TextButton::textColourOnId, textOn);
        tab.setColour (EditorDrawing::roleTabAccentColourId, tabs[i].second);
        // Only the tab whose index equals selectedVoiceTab is on. dontSendNotification keeps this
        // repaint from firing the tabs' click handlers.
        tab.setToggleState (i == selectedVoiceTab, juce::dontSendNotification);
    }
}

void VeltraneEditor::updateLegatoToggle (const SectionMode::SectionData& section)
{
    // Tab 0 tints with the bass colour and tab 2 with mauve. Any other value, including 1, falls
    // through to the body colour.
    const auto tint = selectedVoiceTab == 0 ? bassLayerColour() : selectedVoiceTab == 2 ? themeColour (mauve) : bodyLayerColour();
    EditorDrawing::applyTintedToggleColours (legatoToggle, tint, outputPillLookAndFeel);

    const auto on = selectedVoiceTab == 0 ? section.arrangeBassLegato
                  : selectedVoiceTab == 2 ? section.arrangeShimmerLegato : section.arrangeBodyLegato;

    // The state is written only when it differs, and without notification, so syncing from the
    // section never triggers a legato change of its own.
    if (legatoToggle.getToggleState() != on)
        legatoToggle.setToggleState (on, juce::dontSendNotification);

    refreshRollLegato (section);
}

void VeltraneEditor::setShimmerMode (int mode)
{
    // Mode 0 is off, 1 is top note only, 2 is colour notes only and 3 is both. For example, mode 3
    // sets both flags to true.
    processor.setArrangeShimmerTopNoteEnabled (mode == 1 || mode == 3);
    processor.setArrangeShimmerColorNotesEnabled (mode == 2 || mode == 3);
    updateShimmerControls();
    storeWorkspaceIntoSelectedSection();
}

void VeltraneEditor::updateShimmerControls()
{
    const auto top = processor.getArrangeShimmerTopNoteEnabled();
    const auto colour = processor.getArrangeShimmerColorNotesEnabled();
    const auto follower = isFollower();
    const auto handCursor = follower ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor;

    // Each of the four flag combinations turns exactly one of the four buttons on, mirroring the
    // mode numbers used in setShimmerMode.
    shimmerOffButton.setToggleState (! top && ! colour, juce::dontSendNotification);
    shimmerTopButton.setToggleState (top && ! colour, juce::dontSendNotification);
    shimmerColorButton.setToggleState (colour && ! top, juce::dontSendNotification);
    shimmerHaloButton.setToggleState (top && colour, juce::dontSendNotification);

    for (juce::Component* c : { (juce::Component*) &shimmerOffButton, (juce::Component*) &shimmerTopButton,
                                (juce::Component*) &shimmerColorButton, (juce::Component*) &shimmerHaloButton,
                                (juce::Component*) &shimmerOctaveLabel, (juce::Component*) &shimmerOctaveCombo,
                                (juce::Component*) &shimmerOctaveKnob })
    {
        // A follower sees the shimmer state but cannot change it: the controls are disabled and
        // show the normal cursor.
        c->setEnabled (! follower);
        c->setMouseCursor (handCursor);
    }

    const auto events = processor.getChordEvents();
    const auto anyValid = std::any_of (events.begin(), events.end(), [] (const ChordEvent& e) { return e.valid; });
    // hasShimmerNotes already skips invalid events. anyValid here only short-circuits that scan
    // when no chord is valid.
    const auto shimmerNotes = anyValid && hasShimmerNotes();

    for (auto* chip : { dragMidiButton.get(), bassChip.get(), bodyChip.get(), shimmerChip.get() })
        if (chip != nullptr)
        {
            // Each chip's enablement depends on its kind, follower status, whether any chord is
            // valid, whether a shimmer mode is on and whether shimmer notes exist. The chip's
            // alpha and cursor follow from that result.
            const auto enabled = clipChipEnabled (chipOf (chip), follower, anyValid, top || colour, shimmerNotes);
            chip->setEnabled (enabled);
            chip->setAlpha (clipChipAlpha (enabled));
            chip->setMouseCursor (enabled ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
        }

    bodyShimmerTonesToggle.setToggleState (processor.getArrangeBodyWithShimmer(), juce::dontSendNotification);
    // With apply set to false, the stored output mode is only displayed and never rewritten.
    updateOutputControls (processor.getOutputLayerMode(), false);
}

void VeltraneEditor::updateOutputControls (int mode, bool apply)
{
    const auto hasShimmer = hasShimmerNotes();

    if (apply)
    {
        // When applying, a mode that needs shimmer is reduced if no chord has shimmer notes. The
        // processor is written only when the result differs from what it holds.
        mode = outputModeWithoutMissingShimmer (mode, hasShimmer);

        if (mode != processor.getOutputLayerMode())
            processor.setOutputLayerMode (mode);
    }

    const auto states = outputPillStates (mode, hasShimmer);
    outputAllPill.setToggleState (states.all, juce::dontSendNotification);
    outputBassPill.setToggleState (states.bass, juce::dontSendNotification);
    outputBodyPill.setToggleState (states.body, juce::dontSendNotification);
    outputShimmerPill.setToggleState (states.shimmer, juce::dontSendNotification);

    // A follower chooses its own output too: it is this instance's routing, not the leader's song.
    outputShimmerPill.setEnabled (states.shimmerEnabled);
    outputShimmerPill.setAlpha (states.shimmerAlpha);
    outputShimmerPill.setMouseCursor (states.shimmerEnabled ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    outputShimmerPill.setTooltip (states.shimmerTooltip);
    updateVoiceTabs();
    updateClipTooltips();
    refreshRollOutputMode (hasShimmer);
}

void VeltraneEditor::updateClipTooltips()
{
    const auto shimmer = hasShimmerNotes();

    for (auto* chip : { dragMidiButton.get(), bassChip.get(), bodyChip.get(), shimmerChip.get() })
        if (chip != nullptr)
            chip->setTooltip (clipChipTooltip (chipOf (chip), shimmer));
}

void VeltraneEditor::setOutputLayerModeFromMenu (int mode)
{
    // Also for a follower: the Output Layer is this instance's own routing (updateOutputControls feeds the roll).
    mode = outputModeWithoutMissingShimmer (mode, hasShimmerNotes());
    // The processor is set before updateOutputControls runs with apply. That call therefore finds
    // no difference and does not write the mode again.
    processor.setOutputLayerMode (mode);
    updateOutputControls (mode, true);
}

void VeltraneEditor::toggleOutputLayer (int layer)
{
    // Asking for layer 3 when no chord has shimmer notes falls back to mode 0. Any other request
    // toggles the layer within the current mode.
    if (layer == 3 && ! hasShimmerNotes())
        setOutputLayerModeFromMenu (0);
    else
        setOutputLayerModeFromMenu (toggledOutputMode (processor.getOutputLayerMode(), layer));
}
