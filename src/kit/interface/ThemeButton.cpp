/*
 * Opens a ThemePicker beside the button, above a transparent ClickCatcher covering the popup
 * host's parent or the top-level component; a second button click or a click on that backdrop
 * calls finish (true). The picker's onClose leads to closePicker, which detaches both layers at
 * once and frees them on a later message-loop turn. Painting shows three dots from the current
 * palette, redrawn on every theme change.
 */
#include "kit/interface/ThemeButton.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/PopupMenuPlacement.h"

namespace tavrin
{

ThemeButton::ClickCatcher::ClickCatcher()
{
    setName ("Theme picker backdrop");
}

void ThemeButton::ClickCatcher::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

ThemeButton::ThemeButton (ThemeMenu& themeMenu) : menu (themeMenu)
{
    setName ("Theme");
    setButtonText ("Theme");
    setTooltip ("Try the colour themes; Apply keeps the one you like.");
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    theme::addListener (this);
}

ThemeButton::~ThemeButton()
{
    theme::removeListener (this);

    if (picker != nullptr)
    {
        // onClose is cleared first, so the cancel that freeing the picker performs cannot reach
        // closePicker while this button is being destroyed.
        picker->onClose = nullptr;

        if (auto* parent = picker->getParentComponent())
            parent->removeChildComponent (picker.get());

        // The picker borrows this button's look-and-feel, so it is detached before the picker is
        // freed.
        picker->setLookAndFeel (nullptr);
        picker.reset();  // cancels
    }

    // A deletion queued by closePicker may still be pending; it is done here, and the queued call
    // then finds safeThis null.
    if (pickerToDelete != nullptr)
        pickerToDelete->setLookAndFeel (nullptr);

    pickerToDelete.reset();
    backdrop.reset();
    backdropToDelete.reset();
}

void ThemeButton::themeChanged()
{
    repaint();
}

void ThemeButton::clicked()
{
    if (picker != nullptr)
        picker->finish (true);
    else
        openPicker();
}

void ThemeButton::openPicker()
{
    auto* host = findPopupHost (this);
    auto* area = host != nullptr ? host->getParentComponent() : getTopLevelComponent();

    if (area == nullptr)
        return;

    backdrop = std::make_unique<ClickCatcher>();
    backdrop->onClick = [this]
    {
        if (picker != nullptr)
            picker->finish (true);
    };
    // Added before the picker, the backdrop lies beneath it, so only clicks outside the picker
    // reach onClick.
    area->addAndMakeVisible (*backdrop);
    backdrop->setBounds (area->getLocalBounds());

    picker = std::make_unique<ThemePicker> (menu, findSiblingSettingsFiles (menu.getProductId(),
                                                                           menu.getSettingsLocationOverride()));
    picker->setLookAndFeel (&getLookAndFeel());
    // The SafePointer makes an onClose call that comes after the button is gone do nothing.
    picker->onClose = [safeThis = juce::Component::SafePointer<ThemeButton> (this)] (bool)
    {
        if (safeThis != nullptr)
            safeThis->closePicker();
    };
    area->addAndMakeVisible (*picker);
    // Fitted inside the area less a 4 px margin and placed against the button's rectangle,
    // converted to the area's coordinates.
    picker->fitAndPlace (area->getLocalBounds().reduced (4), area->getLocalArea (this, getLocalBounds()));
    picker->toFront (true);
    repaint();
}

void ThemeButton::closePicker()
{
    if (picker == nullptr)
        return;

    for (juce::Component* c : { (juce::Component*) picker.get(), (juce::Component*) backdrop.get() })
        if (c != nullptr)
            if (auto* parent = c->getParentComponent())
                parent->removeChildComponent (c);

    // The picker may be inside its own key or click handler: it is deleted once that has returned.
    pickerToDelete = std::move (picker);
    backdropToDelete = std::move (backdrop);
    repaint();

    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<ThemeButton> (this)]
    {
        if (safeThis == nullptr)
            return;

        if (safeThis->pickerToDelete != nullptr)
            safeThis->pickerToDelete->setLookAndFeel (nullptr);

        safeThis->pickerToDelete.reset();
        safeThis->backdropToDelete.reset();
    });
}

void ThemeButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& state = currentTheme();
    auto colour = findColour (juce::TextButton::textColourOffId);
    const auto bounds = getLocalBounds();

    // The fill stays while the picker is open, and the text colour is adjusted to at least a 4.5:1
    // contrast ratio against it.
    if (picker != nullptr || highlighted || down)
    {
        g.setColour (state.colour (theme::surface1));
        g.fillRoundedRectangle (bounds.toFloat(), 4.0f);
        colour = ensureContrast (colour, state.colour (theme::surface1), 4.5f);
    }

    // The third dot hints at the family's second accent.
    auto third = state.colour (theme::teal);

    if (isPlatformTheme())
        third = state.colour (theme::mauve);
    else if (theme::currentPaletteIdStartsWith ({ "retro" }))
        third = state.colour (theme::blue);
    else if (theme::currentPaletteIdStartsWith ({ "dracula", "alucard", "rose-pine" }))
        third = state.colour (theme::sky);

    // Three 7 px dots at 9 px steps span 25 px; on a 100 px button they run from x 4 to 29.
    const auto dots = bounds.withTrimmedLeft (4).withWidth (juce::jmin (25, juce::jmax (0, bounds.getWidth() - 4)));
    auto x = (float) dots.getX();

    for (auto fill : { state.colour (theme::base), state.colour (theme::mauve), third })
    {
        const juce::Rectangle<float> dot (x, (float) bounds.getCentreY() - 3.5f, 7.0f, 7.0f);
        g.setColour (fill);
        g.fillEllipse (dot);
        g.setColour (state.colour (theme::overlay0).withAlpha (0.8f));
        g.drawEllipse (dot.reduced (0.25f), 1.0f);
        x += 9.0f;
    }

    auto textArea = bounds.withTrimmedLeft (dots.getRight());
    // Continuing that example, the text starts at 29 plus a 6 px gap, at 35; a narrower remainder
    // gives a smaller gap.
    textArea.removeFromLeft (juce::jmin (6, textArea.getWidth()));
    g.setColour (colour);
    g.setFont (getLookAndFeel().getTextButtonFont (*this, getHeight()));
    g.drawText (getButtonText(), textArea, juce::Justification::centredLeft, true);

    paintKeyboardFocusRing (g);
}

} // namespace tavrin
