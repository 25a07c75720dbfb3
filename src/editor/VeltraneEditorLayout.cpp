/*
 * Computes and applies the editor layout in two steps. makeLayoutInput takes a snapshot of the
 * state the layout depends on, computeEditorLayout turns it into placements, and applyLayout
 * writes them onto components found by name. Named widgets get bounds and visibility, named labels
 * get text, justification and font, chosen components are raised, and the painted card areas are
 * handed to the content wrapper.
 */
#include "editor/VeltraneEditor.h"

#include "editor/RollFeed.h"
#include "kit/juce7/Fonts.h"

EditorLayoutInput VeltraneEditor::makeLayoutInput() const
{
    EditorLayoutInput in;
    // Without a scaling control the scale is taken as 1.0.
    in.hasScaling = editorScaling != nullptr;
    in.scale = editorScaling != nullptr ? editorScaling->getScale() : 1.0;
    in.voiceTab = selectedVoiceTab;
    in.popoverOpen = chordEditPopover.isVisible();
    in.draftActive = chordDraftActive;
    in.follower = isFollower();
    in.tempoShown = bpmValueLabel.getText().isNotEmpty();

    // Brand title widths are measured at a 30-point font so the layout can fit the maker word, the
    // separator and the product word.
    const auto fonts = tavrin::BrandTitle::makeFonts (30.0f);
    in.makerWordWidth = tavrin::stringWidth (fonts.maker, tavrin::BrandTitle::makerWord);
    in.separatorWidth = tavrin::stringWidth (fonts.separator, tavrin::BrandTitle::separatorText);
    in.productWordWidth = tavrin::stringWidth (fonts.product, "Veltrane");
    in.productFontHeight = fonts.product.getHeight();

    if (displayMenu != nullptr)
    {
        auto& menu = *displayMenu;
        auto& theme = menu.getThemeButton();
        // The Display and theme button text widths are measured with each button's own
        // look-and-feel font at height 24.
        in.displayMenuTextWidth = tavrin::stringWidth (menu.getLookAndFeel().getTextButtonFont (menu, 24), menu.getButtonText());
        in.themeButtonTextWidth = tavrin::stringWidth (theme.getLookAndFeel().getTextButtonFont (theme, 24), theme.getButtonText());
    }

    in.followToggleTextWidth = tavrin::stringWidth (tavrin::makeFont (11.5f), followPlayingToggle.getButtonText());
    in.rollBars = rollLengthBars (pianoRoll.getChordEvents());
    in.rollHeight = pianoRoll.getHeight();
    in.scrollBarThickness = pianoRollViewport.getScrollBarThickness();

    in.helpVisible = helpComponent.isVisible();
    in.supportVisible = supportDialog != nullptr && supportDialog->isVisible();
    in.arrangementHelpVisible = arrangementHelp.isVisible();
    in.progressionPanelVisible = progressionPanel.isVisible();
    in.projectLibraryVisible = projectLibrary.isVisible();
    in.moodVisible = moodGenerator.isVisible();
    in.moodPreferredHeight = moodGenerator.getPreferredHeight();
    in.chordJsonVisible = chordJsonOverlay.isVisible();
    in.confirmationVisible = confirmationDialog.isVisible();
    in.renameVisible = sectionRenameDialog.isVisible();
    in.scalePopoverVisible = sectionScalePopover.isVisible();

    if (in.scalePopoverVisible)
        in.scaleAnchor = sectionRow.getAnchorBounds (sectionScalePopover.getSectionIndex()) + sectionRow.getPosition();
    in.welcomeVisible = welcomeDialog != nullptr && welcomeDialog->isVisible();
    in.dockTipEmpty = dockTipLabel.getText().isEmpty();
    return in;
}

void VeltraneEditor::updateLayout()
{
    // Before any component has been registered by name there is nothing to place, so layout
    // requests are ignored.
    if (namedComponents.empty())
        return;

    applyLayout (computeEditorLayout (makeLayoutInput()));
}

void VeltraneEditor::applyLayout (const EditorLayout& layout)
{
    // The Display menu docks in the status card; the scaling, OpenGL and theme buttons stay hidden.
    if (displayMenu != nullptr)
    {
        displayMenu->setEmbedded (true);

        for (juce::Component* hidden : { (juce::Component*) editorScaling.get(), (juce::Component*) openGLRendering.get(),
                                         (juce::Component*) themeMenu.get() })
            if (hidden != nullptr)
                hidden->setVisible (false);

        auto& themeButton = displayMenu->getThemeButton();

        // The theme button is moved into the Display menu's parent when it lives elsewhere, so
        // that it shares a parent with the menu.
        if (themeButton.getParentComponent() != displayMenu->getParentComponent())
            displayMenu->getParentComponent()->addAndMakeVisible (themeButton);
    }

    for (const auto& [name, placement] : layout.widgets)
    {
        auto* component = findNamed (name);

        if (component == nullptr)
            continue;

        if (placement.placed)
            component->setBounds (placement.bounds);

        // visible works in three ways: a negative value leaves visibility alone, 1 shows and any
        // other value hides. Widgets that are not placed keep their bounds.
        if (placement.visible >= 0)
            component->setVisible (placement.visible == 1);
    }

    for (const auto& [name, style] : layout.labels)
        if (auto* label = dynamic_cast<juce::Label*> (findNamed (name)))
        {
            label->setText (style.text, juce::dontSendNotification);
            label->setJustificationType (style.justification);

            // A font height of zero or less keeps the label's current font.
            if (style.fontHeight > 0.0f)
                label->setFont (tavrin::makeFont (style.fontHeight));
        }

    modalScrim.setDimming (layout.scrimDimming);

    // Components are raised in list order, and only if visible. The popup host goes last so popups
    // stay above every raised component.
    for (const auto& [name, withFocus] : layout.toFront)
        if (auto* component = findNamed (name); component != nullptr && component->isVisible())
            component->toFront (withFocus);

    popupHost.toFront (false);

    ContentWrapper::Painted painted;
    painted.divider = layout.divider;
    painted.sectionsCard = layout.sectionsCard;
    painted.outputsCard = layout.outputsCard;
    painted.statusCard = layout.statusCard;
    painted.arrangementPanel = layout.arrangementPanel;
    painted.popoverHighlight = layout.popoverHighlight;
    // The popover highlight is painted only when it has area and no help, support or confirmation
    // dialog is showing.
    painted.highlightShown = ! layout.popoverHighlight.isEmpty() && ! helpComponent.isVisible()
                          && ! (supportDialog != nullptr && supportDialog->isVisible()) && ! confirmationDialog.isVisible();
    contentWrapper.setPainted (painted);
    contentWrapper.repaint();

    pianoRoll.setAddChordEnabled (layout.addChordEnabled);
    progressionStrip.setMaxContentWidth (layout.stripMaxContentWidth);
    fitRollIntoViewport();
}

void VeltraneEditor::updateStatusLineVisibility()
{
    // The status line shows in the hint's place whenever there is no hint.
    statusLabel.setVisible (dockTipLabel.getText().isEmpty());
}
