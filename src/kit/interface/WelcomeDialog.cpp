/*
 * Covers its parent with a scrim and a centred card that shows a summary, a privacy heading, the
 * telemetry consent text, a consent toggle, a terms link and a Continue button. The dialog stays
 * hidden until showIfNeeded finds that the telemetry client still wants the welcome shown.
 * Continue records consent, marks the welcome as seen, hides the dialog and reports to onContinue.
 * panelLayout is computed again in resized and paint, so the card, text areas and buttons agree at
 * any size. Colours come from the current theme and are applied again whenever the look-and-feel
 * changes.
 */
#include "kit/interface/WelcomeDialog.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/DialogFrame.h"
#include "kit/interface/DialogToggleDrawing.h"
#include "kit/interface/LookAndFeelColours.h"

#include <cmath>

namespace tavrin
{

namespace
{

    // Measuring and drawing both use this layout, so the measured heights match the text that is
    // drawn.
    juce::TextLayout bodyLayout (const juce::String& text, float width, juce::Colour colour)
    {
        juce::AttributedString s;
        s.append (text, juce::Font (13.5f), colour);
        s.setJustification (juce::Justification::topLeft);
        s.setWordWrap (juce::AttributedString::byWord);
        s.setLineSpacing (2.0f);
        juce::TextLayout layout;
        layout.createLayout (s, width);
        return layout;
    }

    int bodyHeight (const juce::String& text, int width)
    {
        // Colour does not affect height, so the default is used. The result is rounded up and is
        // at least 1.
        return juce::jmax (1, (int) std::ceil (bodyLayout (text, (float) width, {}).getHeight()));
    }
}

// A name that is empty or only spaces falls back to "Product".
WelcomeDialog::WelcomeDialog (TelemetryClient& client, Config config)
    : telemetry (client),
      productName (config.productName.trim().isNotEmpty() ? config.productName.trim() : juce::String ("Product")),
      summary (config.summary.trim()),
      termsLink ("Terms & Privacy", config.termsUrl)
{
    setName ("Welcome to " + productName);
    setInterceptsMouseClicks (true, true);
    // Hidden until showIfNeeded decides it should appear.
    setVisible (false);

    consentToggle.setButtonText ("Help improve " + productName);
    consentToggle.setLookAndFeel (&toggleLookAndFeel);
    consentToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    consentToggle.setTooltip (TelemetryClient::getConsentText());
    consentToggle.setClickingTogglesState (true);
    consentToggle.setToggleState (true, juce::dontSendNotification);

    termsLink.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    continueButton.setLookAndFeel (&buttonLookAndFeel);
    continueButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // DialogButtonLookAndFeel reads this property to draw the outline in the accent colour.
    continueButton.getProperties().set ("isPrimary", true);
    continueButton.onClick = [this] { continuePressed(); };

    addAndMakeVisible (consentToggle);
    addAndMakeVisible (termsLink);
    addAndMakeVisible (continueButton);

    applyColours();
}

WelcomeDialog::~WelcomeDialog()
{
    // The buttons are detached from the dialog's own look-and-feel objects before those are
    // destroyed.
    consentToggle.setLookAndFeel (nullptr);
    continueButton.setLookAndFeel (nullptr);
}

bool WelcomeDialog::showIfNeeded()
{
    if (! telemetry.shouldShowWelcome())
        return false;

    // Consent starts on each time the dialog is shown, whatever was chosen before.
    consentToggle.setToggleState (true, juce::dontSendNotification);
    setVisible (true);
    return true;
}

void WelcomeDialog::continuePressed()
{
    // Consent is read before the dialog hides. Telemetry is updated before the welcome is marked
    // as seen.
    const auto consent = consentToggle.getToggleState();
    telemetry.setTelemetryEnabled (consent);
    telemetry.markWelcomeSeen();
    setVisible (false);

    if (onContinue)
        onContinue (consent);
}

void WelcomeDialog::applyColours()
{
    applyThemeToLookAndFeel (buttonLookAndFeel);
    applyThemeToLookAndFeel (toggleLookAndFeel);

    // The link uses a version of the accent that stays readable on surfaces. The Continue text is
    // held to a contrast of 4.5 against the accent in both toggle states.
    const auto accent = currentTheme().accentColour;
    consentToggle.setColour (juce::ToggleButton::textColourId, themeColour (theme::text));
    consentToggle.setColour (juce::ToggleButton::tickColourId, accent);
    consentToggle.setColour (juce::ToggleButton::tickDisabledColourId, themeColour (theme::overlay0));
    termsLink.setColour (juce::HyperlinkButton::textColourId, readableOnSurfaces (accent));

    const auto onAccent = contrastingTextColour (accent, 4.5f);
    continueButton.setColour (juce::TextButton::buttonColourId, accent);
    continueButton.setColour (juce::TextButton::textColourOffId, onAccent);
    continueButton.setColour (juce::TextButton::textColourOnId, onAccent);
    repaint();
}

void WelcomeDialog::lookAndFeelChanged()
{
    applyColours();
}

WelcomeDialog::Panel WelcomeDialog::panelLayout() const
{
    Panel p;
    const auto w = getWidth();
    const auto h = getHeight();
    // The card is up to 540 wide, with 12 px kept on each side; for example, a width of 800 gives
    // 540, and text width = 540 − 36 = 504.
    const auto width = juce::jmin (juce::jmax (w - 24, 0), 540);
    p.textWidth = juce::jmax (width - 36, 1);
    p.summaryHeight = juce::jmax (18, bodyHeight (summary, p.textWidth));
    p.consentHeight = bodyHeight (TelemetryClient::getConsentText(), p.textWidth);
    // 151 = header 45 + footer 40 + padding 20 + gap 6 + heading 18 + toggle 22. The height is
    // capped at the component height minus 8.
    const auto height = juce::jmin (p.summaryHeight + p.consentHeight + 151, juce::jmax (h - 8, 0));
    // Centred in the area inside the 12 px side and 4 px top insets; for example, a width of 800
    // gives x = (776 − 540) / 2 + 12 = 130.
    p.bounds = { (juce::jmax (w - 24, 0) - width) / 2 + 12, (juce::jmax (h - 8, 0) - height) / 2 + 4, width, height };
    return p;
}

juce::Rectangle<int> WelcomeDialog::getPanelBounds() const
{
    return panelLayout().bounds;
}

void WelcomeDialog::resized()
{
    const auto p = panelLayout();
    const auto& b = p.bounds;
    // The same header and footer clamps as paint, so the frame and controls line up.
    const auto headerHeight = juce::jmin (b.getHeight(), 45);
    const auto footerHeight = juce::jmin (b.getHeight() - headerHeight, 40);
    const auto t = p.textWidth;

    const auto buttonY = b.getBottom() - footerHeight + 6;
    const auto buttonHeight = juce::jmax (footerHeight - 12, 0);
    // Continue is right-aligned and 88 wide. The terms link starts at the left, is at most 144
    // wide, and is limited to t − 88 so the two do not overlap.
    const auto continueWidth = juce::jmin (t, 88);
    continueButton.setBounds (b.getX() + 18 + t - continueWidth, buttonY, continueWidth, buttonHeight);
    termsLink.setBounds (b.getX() + 18, buttonY, juce::jmax (0, juce::jmin (t - 88, 144)), buttonHeight);

    // cut takes each height from what remains, in order: summary, heading, toggle, consent. In a
    // short panel the later parts shrink first, down to zero.
    auto left = juce::jmax (0, b.getHeight() - headerHeight - footerHeight - 20);
    const auto cut = [&left] (int nominal)
    {
        const auto height = juce::jmin (nominal, left);
        left -= height;
        return height;
    };

    summaryArea = { b.getX() + 18, b.getY() + headerHeight + 10, t, cut (p.summaryHeight) };
    headingArea = { summaryArea.getX(), summaryArea.getBottom() + 6, t, cut (18) };
    consentToggle.setBounds (summaryArea.getX(), headingArea.getBottom(), t, cut (22));
    consentArea = { summaryArea.getX(), consentToggle.getBottom(), t, cut (p.consentHeight) };
}

void WelcomeDialog::paint (juce::Graphics& g)
{
    g.fillAll (DialogFrame::scrimColour());

    const auto b = panelLayout().bounds;
    const auto headerHeight = juce::jmin (b.getHeight(), 45);
    const auto footerHeight = juce::jmin (b.getHeight() - headerHeight, 40);
    // The frame is painted with the same header and footer heights used for layout.
    DialogFrame { 0.72f, 0.38f, 1 }.paintCard (g, b, headerHeight, footerHeight);

    g.setColour (themeColour (theme::text));
    g.setFont (juce::Font (22.0f, juce::Font::bold));
    g.drawText ("Welcome to " + productName, juce::Rectangle<int> (b.getX() + 18, b.getY(), juce::jmax (b.getWidth() - 36, 0), headerHeight),
                juce::Justification::centredLeft, false);

    const auto drawBody = [&g] (const juce::String& text, juce::Rectangle<int> area, juce::Colour colour)
    {
        // The clip is restored after each body, so one text block cannot draw into the next area.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (area);
        bodyLayout (text, (float) juce::jmax (1, area.getWidth()), colour).draw (g, area.toFloat());
    };

    drawBody (summary, summaryArea, themeColour (theme::text));

    g.setColour (readableOnSurfaces (currentTheme().accentColour));
    g.setFont (juce::Font (16.0f, juce::Font::bold));
    g.drawText ("Privacy", headingArea, juce::Justification::centredLeft, false);

    // The consent text is adjusted against base to reach a contrast of 4.5.
    drawBody (TelemetryClient::getConsentText(), consentArea,
              ensureContrast (themeColour (theme::subtext1), themeColour (theme::base), 4.5f));

    g.setColour (themeColour (theme::overlay2));
    g.drawRoundedRectangle (DialogFrame::cardArea (b), DialogFrame::cornerRadius, 2.0f);
}

//==============================================================================
void WelcomeDialog::DialogButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                   const juce::Colour& backgroundColour,
                                                                   bool highlighted, bool down)
{
    // The tint keeps the fill's alpha, so blending changes only the shade: 16% when pressed and 8%
    // when hovered.
    const auto tint = themeColour (theme::text).withAlpha (backgroundColour.getFloatAlpha());
    auto fill = backgroundColour;

    if (down)
        fill = fill.interpolatedWith (tint, 0.16f);
    else if (highlighted)
        fill = fill.interpolatedWith (tint, 0.08f);

    const juce::Rectangle<float> area (0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f);
    g.setColour (fill);
    g.fillRoundedRectangle (area, 6.0f);

    const auto primary = (bool) button.getProperties().getWithDefault ("isPrimary", false);
    g.setColour (primary ? currentTheme().accentColour : themeColour (theme::surface2));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    // The focus ring is drawn 2.5 px inside the outline.
    if (button.hasKeyboardFocus (false))
    {
        g.setColour (themeColour (theme::text).withAlpha (0.82f));
        g.drawRoundedRectangle (2.5f, 2.5f, (float) button.getWidth() - 5.0f, (float) button.getHeight() - 5.0f, 4.0f, 1.0f);
    }
}

void WelcomeDialog::DialogButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Chooses the on or off text colour by toggle state; applyColours sets both to the same value
    // for Continue.
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId));
    g.setFont (juce::Font (13.5f, juce::Font::bold));
    // Fits the label on one line within 6 px side margins.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (6, 0), juce::Justification::centred, 1);
}

void WelcomeDialog::ToggleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    drawDialogToggle (g, button, highlighted, down, 13.5f, false);
}

void WelcomeDialog::LinkButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // When hovered, the link uses the secondary accent adjusted for surfaces, slightly more opaque
    // while pressed; otherwise it uses the colour set in applyColours.
    const auto colour = highlighted ? readableOnSurfaces (secondaryAccentColour()).withAlpha (down ? 0.95f : 0.88f)
                                    : findColour (juce::HyperlinkButton::textColourId);
    g.setColour (colour);
    g.setFont (juce::Font (13.5f, juce::Font::bold));
    g.drawText (getButtonText(), getLocalBounds().reduced (1, 0), juce::Justification::centredLeft, true);
}

} // namespace tavrin
