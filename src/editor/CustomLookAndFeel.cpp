/*
 * Draws the editor's widgets in the current theme. applyColours fills the colour table from the
 * theme, and each draw override reads those ids back from its widget and adjusts them for hover,
 * press, disabled and keyboard-focus state. Text and focus colours are raised with
 * tavrin::ensureContrast against the fill that is actually drawn. comboFill is shared by
 * drawComboBox and drawLabel, so a combo's text is measured against the same fill the box shows.
 * The popup background carries alpha 254, which opaqueWhenMarked reads back as fully opaque.
 */
#include "editor/CustomLookAndFeel.h"

#include "editor/EditorDrawing.h"
#include "editor/KnobChoices.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/KeyboardNavigationFocus.h"
#include "kit/interface/LookAndFeelColours.h"
#include "kit/juce7/Fonts.h"

#include <cmath>

using EditorDrawing::themeColour;
using namespace tavrin::theme;

namespace
{

// An alpha of exactly 254 counts as 255, so a colour marked that way is measured as solid; every
// other alpha is left as it is.
juce::Colour opaqueWhenMarked (juce::Colour colour)
{
    return colour.getAlpha() == 254 ? colour.withAlpha ((juce::uint8) 255) : colour;
}

juce::Colour focusRingOn (juce::Colour background)
{
    // The focus-ring colour is raised to at least 3:1 contrast against the background it is drawn
    // on.
    return tavrin::ensureContrast (tavrin::focusRingColour(), opaqueWhenMarked (background), 3.0f);
}

} // namespace

CustomLookAndFeel::CustomLookAndFeel()
{
    applyColours();
}

void CustomLookAndFeel::applyColours()
{
    // The shared theme goes in first so that the editor-specific ids set below replace it.
    tavrin::applyThemeToLookAndFeel (*this);
    setColour (juce::Label::textColourId, themeColour (text));
    setColour (juce::ComboBox::outlineColourId, themeColour (overlay2));
    setColour (juce::ComboBox::focusedOutlineColourId, tavrin::focusRingColour());
    setColour (juce::TextEditor::focusedOutlineColourId, tavrin::focusRingColour());
    setColour (juce::ScrollBar::thumbColourId, themeColour (overlay2));
    // Alpha 254 is the marker that opaqueWhenMarked treats as opaque.
    setColour (juce::PopupMenu::backgroundColourId, themeColour (mantle).withAlpha ((juce::uint8) 254));
    setColour (juce::PopupMenu::textColourId, themeColour (text));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, themeColour (surface1));
}

void CustomLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                              bool highlighted, bool down)
{
    const auto on = button.getToggleState();
    // A toggled-on button uses its on colour whatever background JUCE passes in.
    auto base = on ? button.findColour (juce::TextButton::buttonOnColourId) : background;

    if (down || highlighted)
        base = tavrin::textTint (base, down ? 0.16f : 0.08f);

    if (! button.isEnabled())
        base = base.withMultipliedAlpha (0.48f);

    const auto shape = EditorDrawing::buttonShape (button);
    g.setColour (base);
    g.fillPath (shape);

    // When off, dark themes brighten the fill and light themes blend it 26% toward the text
    // colour, so the edge stays visible against either kind of background.
    auto outline = on ? button.findColour (juce::TextButton::buttonOnColourId)
                      : (tavrin::currentTheme().isDark ? base.brighter (0.35f)
                                                       : base.interpolatedWith (themeColour (text), 0.26f));
    outline = outline.withMultipliedAlpha (button.isEnabled() ? 0.7f : 0.34f);
    g.setColour (outline);
    g.strokePath (shape, juce::PathStrokeType (on ? 1.4f : 1.0f));
    // Drawn last so the focus ring sits over the outline.
    EditorDrawing::drawFocusRing (g, button, shape);
}

void CustomLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Placed as JUCE places it, but a word a little too wide for its button is narrowed rather than cut short:
    // with the tempo shown the sync buttons are 48 px wide, and "Follower" would read "Follo...".
    constexpr auto narrowestScale = 0.6f;
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // These indents follow JUCE's default button text placement. For a 48 x 24 button with a 15 px
    // font: yIndent is min(4, 7) = 4, cornerSize is 12 and fontHeight is 9. Each side indent is
    // min(9, 2 + 6) = 8, which leaves 32 px of text width.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = button.getWidth() - leftIndent - rightIndent;

    // A button too narrow for its indents draws no text instead of being given a negative width;
    // otherwise the text may wrap to two lines or narrow to 60% before JUCE truncates it.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2,
                          juce::Justification::centred, 2, narrowestScale);
}

void CustomLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // A background marked with alpha 254 is filled as fully opaque.
    auto fill = opaqueWhenMarked (editor.findColour (juce::TextEditor::backgroundColourId));

    if (! editor.isEnabled())
        fill = fill.withMultipliedAlpha (0.48f);

    g.setColour (fill);
    // The half-pixel inset matches drawTextEditorOutline, so the fill and the outline share the
    // same rounded rectangle.
    g.fillRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f);
}

void CustomLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Passing true also counts focus held by a child of the editor.
    const auto focused = editor.hasKeyboardFocus (true);
    // Unlike combo boxes, a text editor shows the focus colour whenever it has focus, whether or
    // not keyboard navigation is active.
    auto colour = focused ? focusRingOn (editor.findColour (juce::TextEditor::backgroundColourId))
                          : editor.findColour (juce::TextEditor::outlineColourId);

    if (! editor.isEnabled())
        colour = colour.withMultipliedAlpha (0.42f);

    g.setColour (colour);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 4.0f, focused ? 1.5f : 1.0f);
}

juce::Colour CustomLookAndFeel::comboFill (juce::ComboBox& box)
{
    // Pressed or popup-open takes priority over hover, and a disabled box always uses its plain
    // background colour.
    if (box.isEnabled() && (box.isMouseButtonDown() || box.isPopupActive()))
        return themeColour (surface2);

    if (box.isEnabled() && box.isMouseOver (true))
        return themeColour (surface1);

    return box.findColour (juce::ComboBox::backgroundColourId);
}

void CustomLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    const auto enabled = box.isEnabled();
    auto fill = comboFill (box);

    if (! enabled)
        fill = fill.withMultipliedAlpha (0.48f);

    const juce::Rectangle<float> area (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, 4.0f);

    // The focus outline appears only during keyboard navigation; a box focused by the mouse keeps
    // its normal outline.
    const auto focused = box.hasKeyboardFocus (true) && tavrin::keyboardNavigationActive;
    auto outline = focused ? focusRingOn (fill) : box.findColour (juce::ComboBox::outlineColourId);

    if (! enabled)
        outline = outline.withMultipliedAlpha (0.42f);

    g.setColour (outline);
    g.drawRoundedRectangle (area, 4.0f, focused ? 2.0f : 1.0f);

    // The chevron is centred in the rightmost 20 px, or in the whole width if the box is narrower.
    // For a height of 24, cy is 6 + (24 - 12) / 2 = 12.
    const auto m = juce::jmin (width, 20);
    const auto cx = (float) width - (float) m / 2.0f;
    const auto cy = (float) (height / 4 + (height - 2 * (height / 4)) / 2);
    // The arrow colour is made fully opaque before contrast is measured against the fill.
    const auto arrow = box.findColour (juce::ComboBox::arrowColourId).withAlpha (1.0f);

    juce::Path chevron;
    chevron.startNewSubPath (cx - 4.0f, cy - 2.0f);
    chevron.lineTo (cx, cy + 4.0f);
    chevron.lineTo (cx + 4.0f, cy - 2.0f);
    // An enabled arrow is adjusted by tavrin::contrastingOverlay against the current fill; a
    // disabled one fades to 20%.
    g.setColour (enabled ? tavrin::contrastingOverlay (arrow, fill, 3.0f, 0.9f) : arrow.withAlpha (0.2f));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void CustomLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto background = label.findColour (juce::Label::backgroundColourId);
    const auto outline = label.findColour (juce::Label::outlineColourId);

    // The text may use as many lines as the text area's height fits at the label's font, and
    // always at least one.
    const auto drawText = [&] (juce::Colour colour)
    {
        const auto font = getLabelFont (label);
        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    };

    if (background.isTransparent() && outline.isTransparent())
    {
        // A transparent label inside a combo box is the box's own text; while it is being edited,
        // the default drawing below handles it.
        if (auto* box = dynamic_cast<juce::ComboBox*> (label.getParentComponent()); box != nullptr && ! label.isBeingEdited())
        {
            const auto fill = comboFill (*box);

            // Only when the fill differs from the resting background (hovered, pressed or popup
            // open) is the text raised to 4.5:1 against it; otherwise the default drawing is used.
            if (fill != box->findColour (juce::ComboBox::backgroundColourId))
            {
                drawText (tavrin::ensureContrast (label.findColour (juce::Label::textColourId), fill, 4.5f));
                return;
            }
        }

        // The LookAndFeel_V2 version is called directly and draws the plain label.
        juce::LookAndFeel_V2::drawLabel (g, label);
        return;
    }

    g.setColour (background);
    g.fillRoundedRectangle (label.getLocalBounds().toFloat(), 4.0f);

    // While editing, the label's text editor shows the text, so it is not drawn here.
    if (! label.isBeingEdited())
        drawText (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));

    // The outline stays at full strength while the label is being edited, even when it is
    // disabled.
    g.setColour (outline.withMultipliedAlpha (label.isEnabled() || label.isBeingEdited() ? 1.0f : 0.5f));
    g.drawRoundedRectangle (label.getLocalBounds().toFloat().reduced (0.5f), 4.0f, 1.0f);
}

void CustomLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                          float startAngle, float endAngle, juce::Slider& slider)
{
    // Below 56 px wide there is no room for the caption column, so the stock knob uses the whole
    // area.
    if (width < 56 || height < 1)
    {
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, position, startAngle, endAngle, slider);
        return;
    }

    // The knob is drawn to the right of a 55 px caption column; the layout puts the caption label
    // there.
    juce::LookAndFeel_V4::drawRotarySlider (g, x + 55, y, width - 55, height, position, startAngle, endAngle, slider);

    const auto minimum = slider.getMinimum(), maximum = slider.getMaximum(), interval = slider.getInterval();
    const auto count = KnobChoices::tickCount (minimum, maximum, interval);
    const auto selected = KnobChoices::selectedTick (slider.getValue(), minimum, interval, position, count);

    // The tick ring sits inside a box 10 px further right and 10 px in from top and bottom. For a
    // 116 x 72 knob: the box is 41 x 52, r is 20.5, u is 8, and inner is 5.76 + 20.5 - 4 = 22.26.
    const juce::Rectangle<float> box ((float) x + 65.0f, (float) y + 10.0f, (float) juce::jmax (0, width - 75),
                                      (float) juce::jmax (0, height - 20));
    const auto r = juce::jmin (box.getWidth(), box.getHeight()) / 2.0f;
    const auto u = juce::jmin (r / 2.0f, 8.0f);
    const auto inner = u * 0.72f + r - u / 2.0f;
    const auto centre = box.getCentre();
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);

    for (int i = 0; i < count; ++i)
    {
        // Ticks are spread evenly from startAngle to endAngle. Subtracting half pi moves JUCE's
        // rotary zero, at twelve o'clock, to the three-o'clock zero that cos and sin use.
        const auto a = startAngle + (endAngle - startAngle) * (float) i / (float) (count - 1)
                     - juce::MathConstants<float>::halfPi;
        const auto isSelected = i == selected;
        // The selected tick is longer, thicker and drawn in the thumb colour.
        const auto outer = inner + (isSelected ? 6.5f : 4.5f);
        g.setColour (isSelected ? thumb : themeColour (subtext0).withAlpha (0.72f));
        g.drawLine (centre.x + inner * std::cos (a), centre.y + inner * std::sin (a),
                    centre.x + outer * std::cos (a), centre.y + outer * std::sin (a), isSelected ? 2.0f : 1.25f);
    }

    // The value text is raised to 4.5:1 against surface0, the colour of the card behind the knob.
    auto valueColour = tavrin::ensureContrast (thumb, themeColour (surface0), 4.5f);

    if (! slider.isEnabled())
        valueColour = valueColour.withMultipliedAlpha (0.45f);

    g.setColour (valueColour);
    g.setFont (tavrin::makeFont (14.0f));
    // The value is drawn right-aligned in the caption column, starting 54% of the way down the
    // knob's height.
    g.drawFittedText (slider.getTextFromValue (slider.getValue()), x, y + juce::roundToInt (0.54 * height), 50, 20,
                      juce::Justification::centredRight, 1);
}
