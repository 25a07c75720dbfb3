/*
 * Pushes the active theme into a JUCE look-and-feel. A LookAndFeel_V4 first gets a whole colour
 * scheme, then every look-and-feel gets a fixed table of per-widget colour ids that overrides the
 * scheme for those ids. A few colours are adjusted with focusRingColour(), ensureContrast() and
 * readableOnSurfaces() so outlines, carets and links stay visible on their backgrounds. The
 * function keeps no state, so running it again after a theme change simply rewrites everything.
 */
#include "kit/interface/LookAndFeelColours.h"

#include "kit/interface/ColourRules.h"

namespace tavrin
{

void applyThemeToLookAndFeel (juce::LookAndFeel& lookAndFeel)
{
    const auto& state = currentTheme();
    // Looks a slot up in the one theme state read above, so every entry below comes from the same
    // theme.
    auto c = [&state] (theme::ColourSlot slot) { return state.colour (slot); };
    using namespace theme;

    // Only a LookAndFeel_V4 has a colour scheme. The nine values follow JUCE's UIColour order:
    // window background, widget background, menu background, outline, default text, default fill,
    // highlighted text, highlighted fill, menu text. Any other look-and-feel skips this and gets
    // only the table.
    if (auto* v4 = dynamic_cast<juce::LookAndFeel_V4*> (&lookAndFeel))
        v4->setColourScheme ({ c (base), c (surface0), c (mantle), c (surface2), c (text), c (mauve), c (text),
                               c (surface1), c (text) });

    // One focus colour serves the text editor and combo box focus outlines and the slider thumb;
    // for a label being edited it is first raised to 3:1 contrast against `mantle`.
    const auto focus = focusRingColour();
    const auto transparent = juce::Colour (0x00000000);
    // Text selections in editors and slider text boxes use `overlay2` at 30% opacity, so the text
    // under them stays visible.
    const auto selection = c (overlay2).withAlpha (0.3f);

    // Applied after the scheme, so for these ids the table wins. Outlines and the caret get a 3:1
    // contrast floor and highlighted menu text gets 4.5:1. The popup background's alpha of 254 is
    // the marker the rounded look-and-feel checks.
    const std::pair<int, juce::Colour> table[] {
        { juce::ResizableWindow::backgroundColourId, c (base) },
        { juce::DocumentWindow::textColourId, c (text) },
        { juce::AlertWindow::backgroundColourId, c (base) },
        { juce::AlertWindow::textColourId, c (text) },
        { juce::AlertWindow::outlineColourId, c (surface2) },
        { juce::TextButton::buttonColourId, c (surface0) },
        { juce::TextButton::buttonOnColourId, c (surface1) },
        { juce::TextButton::textColourOffId, c (text) },
        { juce::TextButton::textColourOnId, c (text) },
        { juce::ToggleButton::textColourId, c (text) },
        { juce::ToggleButton::tickColourId, c (mauve) },
        { juce::ToggleButton::tickDisabledColourId, c (overlay0) },
        { juce::HyperlinkButton::textColourId, readableOnSurfaces (c (blue)) },
        { juce::Label::textColourId, c (text) },
        { juce::Label::backgroundColourId, transparent },
        { juce::Label::outlineColourId, transparent },
        { juce::Label::textWhenEditingColourId, c (text) },
        { juce::Label::backgroundWhenEditingColourId, c (mantle) },
        { juce::Label::outlineWhenEditingColourId, ensureContrast (focus, c (mantle), 3.0f) },
        { juce::TextEditor::backgroundColourId, c (mantle) },
        { juce::TextEditor::textColourId, c (text) },
        { juce::TextEditor::highlightColourId, selection },
        { juce::TextEditor::highlightedTextColourId, c (text) },
        { juce::TextEditor::outlineColourId, c (surface2) },
        { juce::TextEditor::focusedOutlineColourId, focus },
        { juce::TextEditor::shadowColourId, transparent },
        { juce::CaretComponent::caretColourId, ensureContrast (c (rosewater), c (mantle), 3.0f) },
        { juce::ComboBox::backgroundColourId, c (surface0) },
        { juce::ComboBox::buttonColourId, c (surface0) },
        { juce::ComboBox::textColourId, c (text) },
        { juce::ComboBox::outlineColourId, c (overlay2) },
        { juce::ComboBox::arrowColourId, c (subtext0) },
        { juce::ComboBox::focusedOutlineColourId, focus },
        { juce::PopupMenu::backgroundColourId, c (mantle).withAlpha ((juce::uint8) 254) },
        { juce::PopupMenu::textColourId, c (text) },
        { juce::PopupMenu::headerTextColourId, c (subtext0) },
        { juce::PopupMenu::highlightedBackgroundColourId, c (surface1) },
        { juce::PopupMenu::highlightedTextColourId, ensureContrast (c (text), c (surface1), 4.5f) },
        { juce::ScrollBar::thumbColourId, c (overlay2) },
        { juce::ScrollBar::trackColourId, transparent },
        { juce::ScrollBar::backgroundColourId, transparent },
        { juce::ListBox::backgroundColourId, c (mantle) },
        { juce::ListBox::outlineColourId, c (surface2) },
        { juce::ListBox::textColourId, c (text) },
        { juce::TooltipWindow::backgroundColourId, c (mantle) },
        { juce::TooltipWindow::textColourId, c (text) },
        { juce::TooltipWindow::outlineColourId, c (surface2) },
        { juce::Slider::backgroundColourId, c (surface1) },
        { juce::Slider::trackColourId, c (mauve) },
        { juce::Slider::thumbColourId, focus },
        { juce::Slider::rotarySliderFillColourId, c (mauve) },
        { juce::Slider::rotarySliderOutlineColourId, c (surface1) },
        { juce::Slider::textBoxTextColourId, c (text) },
        { juce::Slider::textBoxBackgroundColourId, c (mantle) },
        { juce::Slider::textBoxHighlightColourId, selection },
        { juce::Slider::textBoxOutlineColourId, c (surface2) },
        { juce::GroupComponent::outlineColourId, c (surface2) },
        { juce::GroupComponent::textColourId, c (subtext1) },
        { juce::DrawableButton::textColourId, c (text) },
        { juce::DrawableButton::textColourOnId, c (text) },
    };

    // setColour replaces any earlier value for an id, so a second call overwrites every entry.
    for (const auto& [id, colour] : table)
        lookAndFeel.setColour (id, colour);
}

} // namespace tavrin
