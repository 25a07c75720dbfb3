/*
 * Wraps any look-and-feel base and redraws popup menus, their scroll arrows, resizable frames and
 * text editors with rounded shapes in theme colours. Each override first tests a switch and
 * otherwise hands the call to Base unchanged. Popup and frame drawing use drawsRounded(), which
 * reads this look-and-feel's own popup background colour. Text editor drawing checks whether the
 * editor's parent is an AlertWindow. A colour at alpha 254 marks the themed state and is filled at
 * 255, so the marker never makes anything see-through.
 */
#pragma once

#include "kit/interface/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin::theme
{

/** A look-and-feel mix-in that draws popup menus, their scroll arrows, resizable frames and text
    editor backgrounds and outlines with rounded corners in theme colours.

    It draws rounded only while the popup background colour is translucent (the theme sets it to
    `mantle` at alpha 254); with an opaque background everything is drawn as the base does, so a
    look-and-feel that was never themed keeps JUCE's look. Colours at alpha 254 are painted opaque.
    Text editors inside an AlertWindow keep JUCE's square look. Message thread only. */
template <typename Base>
class RoundedShapes : public Base
{
public:
    RoundedShapes() = default;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override
    {
        if (isInAlertWindow (editor))
        {
            Base::fillTextEditorBackground (g, width, height, editor);
            return;
        }

        g.setColour (opaqueIfMarked (editor.findColour (juce::TextEditor::backgroundColourId)));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 4.0f);
    }

    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override
    {
        if (isInAlertWindow (editor))
        {
            Base::drawTextEditorOutline (g, width, height, editor);
            return;
        }

        if (! editor.isEnabled())
            return;

        // A read-only editor never gets the focused outline, even while it holds focus.
        const auto focused = editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
        const auto thickness = focused ? 2.0f : 1.0f;
        g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId
                                                : juce::TextEditor::outlineColourId));
        // The stroke is inset by half its thickness to stay inside the component. Focused at width
        // 100, thickness 2 gives x 1 and width 98, and the 2-pixel line covers 0 to 100.
        g.drawRoundedRectangle (thickness / 2.0f, thickness / 2.0f, juce::jmax (0.0f, (float) width - thickness),
                                juce::jmax (0.0f, (float) height - thickness), 4.0f, thickness);
    }

    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override
    {
        if (! drawsRounded())
        {
            Base::drawPopupMenuBackgroundWithOptions (g, width, height, options);
            return;
        }

        // The half-pixel inset puts the 1-pixel outline on whole pixels, and the fill and outline
        // share one area so the border follows the fill's corners.
        const juce::Rectangle<float> area (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
        g.setColour (opaqueIfMarked (this->findColour (juce::PopupMenu::backgroundColourId)));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (currentTheme().colour (overlay2));
        g.drawRoundedRectangle (area, 4.0f, 1.0f);
    }

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override
    {
        // Only a highlighted, active, non-separator item needs the rounded highlight; every other
        // item is drawn by Base.
        if (isSeparator || ! isActive || ! isHighlighted || ! drawsRounded())
        {
            Base::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                     shortcutKeyText, icon, textColour);
            return;
        }

        g.setColour (this->findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle ((float) area.getX() + 2.0f, (float) area.getY() + 1.0f,
                                juce::jmax (0.0f, (float) area.getWidth() - 4.0f),
                                juce::jmax (0.0f, (float) area.getHeight() - 2.0f), 2.0f);

        // Drawn as an unhighlighted item over our own rounded highlight.
        const auto highlightedText = this->findColour (juce::PopupMenu::highlightedTextColourId);
        // With isHighlighted false, Base paints no square highlight over the rounded one, while
        // the highlighted text colour keeps the text readable on it.
        Base::drawPopupMenuItem (g, area, false, true, false, isTicked, hasSubMenu, text, shortcutKeyText, icon,
                                 &highlightedText);
    }

    void drawPopupMenuUpDownArrowWithOptions (juce::Graphics& g, int width, int height, bool isScrollUpArrow,
                                              const juce::PopupMenu::Options& options) override
    {
        if (! drawsRounded())
        {
            Base::drawPopupMenuUpDownArrowWithOptions (g, width, height, isScrollUpArrow, options);
            return;
        }

        // The clip is twice the arrow's height and shifted so only the corners on the menu's outer
        // edge fall inside the arrow. An up arrow of height 20 spans y 1 to 39: its rounded top
        // corners clip the arrow and its square bottom lies outside. The down arrow spans y -19 to
        // 19, with rounded bottom corners.
        const auto y = isScrollUpArrow ? 1.0f : 1.0f - (float) height;
        juce::Path clip;
        clip.addRoundedRectangle (1.0f, y, (float) width - 2.0f, 2.0f * (float) height - 2.0f, 3.5f, 3.5f,
                                  isScrollUpArrow, isScrollUpArrow, ! isScrollUpArrow, ! isScrollUpArrow);

        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (clip);
        Base::drawPopupMenuUpDownArrowWithOptions (g, width, height, isScrollUpArrow, options);
    }

    void drawResizableFrame (juce::Graphics& g, int width, int height, const juce::BorderSize<int>& border) override
    {
        if (! drawsRounded())
        {
            Base::drawResizableFrame (g, width, height, border);
            return;
        }

        g.setColour (currentTheme().colour (overlay2));
        g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, 1.0f);
    }

private:
    // The themed background has alpha 254 and so counts as not opaque. A look-and-feel that was
    // never themed keeps an opaque colour and draws as Base.
    bool drawsRounded() const { return ! this->findColour (juce::PopupMenu::backgroundColourId).isOpaque(); }

    static juce::Colour opaqueIfMarked (juce::Colour colour)
    {
        return colour.getAlpha() == 254 ? colour.withAlpha ((juce::uint8) 255) : colour;
    }

    static bool isInAlertWindow (const juce::TextEditor& editor)
    {
        // Only the direct parent is checked, so an editor nested deeper inside an AlertWindow is
        // still drawn rounded.
        return dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr;
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundedShapes)
};

} // namespace tavrin::theme
