/*
 * Builds the help panel. The dialog paints a scrim and a card, places a header row of icon buttons
 * and Close, and hosts a Content component in a vertically scrolling viewport. Content turns the
 * Config's sections, plus the fixed update, instance-id, privacy and notices parts, into
 * TextLayout blocks placed top to bottom by layoutFor, which also sets its own height. Layout runs
 * from resized through layoutBody, and again from applyTheme once the viewport has a width,
 * because blocks store their colours when they are laid out. The owner's setters write into
 * Content's fields; only setUpdate re-lays the body.
 */
#include "kit/interface/HelpDialog.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/DialogFrame.h"
#include "kit/interface/LookAndFeelColours.h"
#include "kit/interface/MakerLinks.h"
#include "kit/platform/ExternalOpener.h"
#include "kit/services/TelemetryClient.h"

#include <cmath>

namespace tavrin
{

namespace
{

    // The stroke colour written into each icon's markup below; iconIn swaps it for a theme colour,
    // so it must match the markup's stroke and fill values.
    const juce::Colour iconStroke { 0xffcad3f5 };

    const char* const globeSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#cad3f5" stroke-width="1.8">)"
        R"(<circle cx="12" cy="12" r="8.5"/><path d="M3.5 12h17M12 3.5c4.5 5 4.5 12 0 17-4.5-5-4.5-12 0-17z"/></svg>)";

    const char* const chatSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#cad3f5" stroke-width="1.8">)"
        R"(<path d="M7.5 7.5c3-1.2 6-1.2 9 0 1.3 2.1 2 4.4 2.1 7-1.1.9-2.2 1.5-3.4 1.9l-.9-1.3c-1.5.4-3.1.4-4.6 0l-.9 1.3c-1.2-.4-2.3-1-3.4-1.9.1-2.6.8-4.9 2.1-7z"/>)"
        R"(<circle cx="9.5" cy="12" r="1" fill="#cad3f5" stroke="none"/><circle cx="14.5" cy="12" r="1" fill="#cad3f5" stroke="none"/></svg>)";

    const char* const envelopeSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#cad3f5" stroke-width="1.8">)"
        R"(<rect x="4" y="6" width="16" height="12" rx="2"/><path d="m5 8 7 5 7-5"/></svg>)";

    const char* const bookSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="#cad3f5" stroke-width="1.8" stroke-linejoin="round">)"
        R"(<path d="M4 5.5c3 0 5 .7 8 2.3v11c-3-1.6-5-2.3-8-2.3zm16 0c-3 0-5 .7-8 2.3v11c3-1.6 5-2.3 8-2.3z"/></svg>)";

    // Parses icon markup and recolours it; a null drawable is returned as is, without recolouring.
    std::unique_ptr<juce::Drawable> iconIn (const char* svg, juce::Colour colour)
    {
        auto drawable = juce::Drawable::createFromSVG (*juce::parseXML (svg));

        if (drawable != nullptr)
            drawable->replaceColour (iconStroke, colour);

        return drawable;
    }

    // Shared set-up for the body's links: bold 14 px left-aligned text and a pointing cursor. The
    // false keeps the font from being resized to the link's height.
    void setHyperlink (ExternalLinkButton& link, const juce::String& text, const juce::String& address)
    {
        link.setButtonText (text);
        link.setAddress (address);
        link.setFont (juce::Font (14.0f, juce::Font::bold), false, juce::Justification::centredLeft);
        link.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
}

//==============================================================================
void HelpDialog::LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    // Inset by half a pixel so the 1 px outline lands on whole pixels. The passed background
    // colour is ignored: the fill is surface0, blended 16% toward text while pressed or 8% while
    // hovered.
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f);
    auto fill = themeColour (theme::surface0);

    if (down)
        fill = fill.interpolatedWith (themeColour (theme::text), 0.16f);
    else if (highlighted)
        fill = fill.interpolatedWith (themeColour (theme::text), 0.08f);

    g.setColour (fill);
    g.fillRoundedRectangle (area, 4.0f);
    // The outline turns to the accent only while the button itself holds keyboard focus; the false
    // means a focused child does not count.
    g.setColour (button.hasKeyboardFocus (false) ? currentTheme().accentColour : themeColour (theme::surface2).withAlpha (0.6f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
}

// A fixed 13 px, whatever the button's height.
juce::Font HelpDialog::LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return juce::Font (13.0f);
}

//==============================================================================
HelpDialog::Content::Content (HelpDialog& ownerDialog) : owner (ownerDialog)
{
    // owner.config is already built here because HelpDialog declares config before content, and
    // members initialise in declaration order. Swapping the two declarations would hand Content an
    // unconstructed Config.
    const auto& cfg = owner.config;

    // The download address stays empty until setUpdate supplies one; the link is shown only when
    // layoutFor finds an update version.
    setHyperlink (downloadLink, "Download update", {});
    setHyperlink (mcpLink, "Set up Tavrin MCP", MakerLinks::mcpPage);
    setHyperlink (termsLink, "Terms & Privacy", MakerLinks::termsPage);
    setHyperlink (noticesLink, "Third-party notices", MakerLinks::noticesPage);
    setHyperlink (extraLink, cfg.extraLinkText, cfg.extraLinkUrl);

    telemetryToggle.setButtonText ("Help improve " + cfg.productName);
    telemetryToggle.setTooltip (TelemetryClient::getConsentText());
    telemetryToggle.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Reports only user clicks. setTelemetryToggle changes the state without notification, so it
    // never reaches this callback.
    telemetryToggle.onClick = [this]
    {
        if (owner.onTelemetryChanged)
            owner.onTelemetryChanged (telemetryToggle.getToggleState());
    };

    copyIdButton.setTooltip ("Copy this " + cfg.productName + " MCP instance ID");
    copyIdButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Stays disabled until setMcpInstanceId gives a non-empty id.
    copyIdButton.setEnabled (false);
    copyIdButton.onClick = [this] { copyInstanceId(); };

    instanceLabel.setFont (juce::Font (13.0f));
    instanceLabel.setBorderSize ({});
    instanceLabel.setTitle ("Current instance ID");

    // Every widget is a child of Content, so it scrolls with the text blocks; layoutFor gives each
    // one its bounds.
    for (auto* c : std::initializer_list<juce::Component*> { &downloadLink, &telemetryToggle, &copyIdButton, &instanceLabel,
                                                             &mcpLink, &termsLink, &noticesLink, &extraLink })
        addAndMakeVisible (c);
}

void HelpDialog::Content::copyInstanceId()
{
    // Nothing to copy before the owner has set an id.
    if (mcpInstanceId.isEmpty())
        return;

    juce::SystemClipboard::copyTextToClipboard (mcpInstanceId);
    copyIdButton.setButtonText ("Copied");

    // The button reads Copied for 1200 ms. The SafePointer becomes null if Content is deleted
    // first, so the delayed reset is skipped instead of touching a destroyed object.
    juce::Component::SafePointer<Content> safeThis (this);
    juce::Timer::callAfterDelay (1200, [safeThis]
                                 {
                                     if (safeThis != nullptr)
                                         safeThis->copyIdButton.setButtonText ("Copy ID");
                                 });
}

// Lays out one word-wrapped paragraph at (x, y) and stores it for paint. Returns its height
// rounded up so callers can advance their y; a layout 52.3 px tall returns 53. A width below 1
// becomes 1.
int HelpDialog::Content::addBlock (const juce::String& text, int x, int y, int width, juce::Font font, juce::Colour colour)
{
    juce::AttributedString s;
    s.append (text, font, colour);
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);
    s.setLineSpacing (1.0f);

    TextBlock block;
    block.layout = std::make_unique<juce::TextLayout>();
    block.layout->createLayout (s, (float) juce::jmax (1, width));
    block.x = x;
    block.y = y;
    block.width = juce::jmax (1, width);
    block.height = (int) std::ceil (block.layout->getHeight());
    block.text = text;
    blocks.push_back (std::move (block));
    return blocks.back().height;
}

// Rebuilds every block and card from scratch for the given width, moving y down as each part is
// placed, then sizes Content to the final y. Everything uses a 20 px left margin and inner = width
// - 40, at least 1.
void HelpDialog::Content::layoutFor (int width)
{
    const auto& cfg = owner.config;
    const auto b = width;
    const auto inner = juce::jmax (b - 40, 1);
    const auto accent = readableOnSurfaces (currentTheme().accentColour);
    const auto bodyColour = readableOnSurfaces (themeColour (theme::subtext1));
    const auto textColour = themeColour (theme::text);

    // Clearing first keeps a repeated layout from stacking old blocks. Zeroed cards stay undrawn
    // when their part is absent.
    blocks.clear();
    updateCard = {};
    mcpCard = {};
    auto y = 20;

    const auto sectionTitle = [&] (const juce::String& title)
    {
        y += addBlock (title, 20, y, inner, juce::Font (18.0f, juce::Font::bold), accent) + 8;
    };

    const auto sectionBody = [&] (const juce::String& body)
    {
        y += addBlock (body, 20, y, inner, juce::Font (14.0f), bodyColour) + 12;
    };

    // The update card sits at the top. Below 480 px of inner width it grows to 90 px and moves the
    // link under the text, giving the text 144 px more. Example: width 848 gives inner 808, a 64
    // px card, text 640 wide and the link at x 678.
    downloadLink.setVisible (updateVersion.isNotEmpty());

    if (updateVersion.isNotEmpty())
    {
        const auto narrow = inner < 480;
        const auto cardHeight = narrow ? 90 : 64;
        updateCard = { 20, 20, inner, cardHeight };
        const auto textWidth = b - 208 + (narrow ? 144 : 0);
        const auto titleHeight = addBlock ("Update available: v" + updateVersion, 32, 30, textWidth, juce::Font (15.0f, juce::Font::bold), textColour);
        addBlock ("Download the latest " + cfg.productName + " version.", 32, 30 + titleHeight + 4, textWidth, juce::Font (13.0f), bodyColour);
        downloadLink.setBounds (narrow ? juce::Rectangle<int> (32, 78, 138, 24) : juce::Rectangle<int> (b - 170, 40, 138, 24));
        // y started at the card's top (20), so this places the next part 24 px below the card.
        y = cardHeight + 44;
    }

    // The label column is 0.4 of the width minus 16, capped at 220. Width 400 gives (800 - 80) / 5
    // = 144; width 848 reaches the cap.
    const auto labelColumn = juce::jmin ((2 * b - 80) / 5, 220);

    for (const auto& section : cfg.sections)
    {
        if (section.title.isNotEmpty())
            sectionTitle (section.title);

        if (section.body.isNotEmpty())
            sectionBody (section.body);

        // Label and value sit side by side at the same y. The row advances by the taller of the
        // two, at least 22 px, plus 2.
        for (const auto& [label, value] : section.rows)
        {
            const auto labelHeight = addBlock (label, 20, y, juce::jmax (labelColumn - 12, 1), juce::Font (14.0f), textColour);
            const auto valueHeight = addBlock (value, labelColumn + 20, y, juce::jmax (inner - labelColumn, 1), juce::Font (14.0f), textColour);
            y += juce::jmax (labelHeight, valueHeight, 22) + 2;
        }

        // An extra 12 px after each section, on top of the gaps that the title and body already
        // add.
        y += 12;
    }

    // Without mcpText, the card, its link, the id label and Copy ID are hidden and take no space.
    const auto hasMcp = cfg.mcpText.isNotEmpty();
    mcpLink.setVisible (hasMcp);
    copyIdButton.setVisible (hasMcp);
    instanceLabel.setVisible (hasMcp);

    if (hasMcp)
    {
        sectionTitle ("Tavrin MCP");
        sectionBody (cfg.mcpText);
        // Below 420 px inner width the card grows to 88 px, the id label loses only 24 px, and
        // Copy ID drops under it to y + 56. Otherwise Copy ID sits beside the label, with its
        // right edge 12 px inside the card.
        const auto narrow = inner < 420;
        const auto cardHeight = narrow ? 88 : 58;
        mcpCard = { 20, y, inner, cardHeight };
        addBlock ("Current instance ID", 32, y + 8, b - 64, juce::Font (12.0f, juce::Font::bold), themeColour (theme::subtext0));
        instanceLabel.setBounds (32, y + 28, inner - (narrow ? 24 : 112), 18);
        copyIdButton.setBounds (b - 108, y + (narrow ? 56 : 17), 76, 24);
        // The setup link goes 8 px below the card. y then skips the card, the gap, the 24 px link
        // and another 24 px.
        mcpLink.setBounds (20, y + cardHeight + 8, 190, 24);
        y += cardHeight + 56;
    }

    // The toggle takes the row at y, and the consent text starts 32 px lower. y moves 92 px past
    // the text's height, so the terms link at y - 48 lands 12 px under that text. With no consent
    // text, the link sits 8 px under the toggle.
    sectionTitle ("Privacy");
    telemetryToggle.setBounds (20, y, inner, 24);
    const auto consent = TelemetryClient::getConsentText();

    if (consent.isNotEmpty())
        y += addBlock (consent, 20, y + 32, inner, juce::Font (14.0f), bodyColour) + 92;
    else
        y += 80;

    termsLink.setBounds (20, y - 48, 160, 24);

    sectionTitle ("Third-party notices");
    // The about line always opens with the JUCE credit; aboutText follows it when present.
    sectionBody (cfg.aboutText.isNotEmpty() ? "Built with JUCE. " + cfg.aboutText : juce::String ("Built with JUCE."));

    extraLink.setVisible (cfg.extraLinkUrl.isNotEmpty());

    // The optional link takes a full-width row above the notices link.
    if (cfg.extraLinkUrl.isNotEmpty())
    {
        extraLink.setBounds (20, y, inner, 24);
        y += 32;
    }

    noticesLink.setBounds (20, y, 180, 24);
    // Content's height is the last y plus a 44 px bottom margin; the viewport scrolls over that
    // height.
    setSize (b, y + 44);
    repaint();
}

void HelpDialog::Content::paint (juce::Graphics& g)
{
    // A card that layoutFor left empty (no update, no instance-id text) is skipped.
    const auto drawCard = [&g] (juce::Rectangle<int> card, juce::Colour border)
    {
        if (card.isEmpty())
            return;

        g.setColour (themeColour (theme::surface0));
        g.fillRoundedRectangle (card.toFloat(), 6.0f);
        g.setColour (border);
        g.drawRoundedRectangle (card.toFloat().reduced (0.5f), 6.0f, 1.0f);
    };

    drawCard (updateCard, readableOnSurfaces (themeColour (theme::pink)));
    drawCard (mcpCard, themeColour (theme::surface2));

    // Blocks draw in the rectangles layoutFor gave them; the child widgets paint themselves on
    // top.
    for (const auto& block : blocks)
        block.layout->draw (g, juce::Rectangle<int> (block.x, block.y, block.width, block.height).toFloat());
}

//==============================================================================
HelpDialog::HelpDialog (Config configToUse)
    : config (std::move (configToUse)),
      content (*this)
{
    // Keyboard focus lets Escape reach keyPressed.
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
    setTitle ("Help & Privacy");

    // The false means the viewport does not own content, which is a member; the destructor
    // detaches it again.
    viewport.setViewedComponent (&content, false);
    // Vertical bar only; horizontal scrolling stays off.
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.setSingleStepSizes (16, 48);
    viewport.setScrollBarThickness (6);
    addAndMakeVisible (viewport);

    closeButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    closeButton.onClick = [this] { hideAndNotify(); };
    addAndMakeVisible (closeButton);

    // A table of the header icons: button, tooltip and click action. A null tooltip marks the
    // guide icon, whose tooltip is built from the product name.
    struct Link { juce::DrawableButton* button; const char* tooltip; std::function<void()> action; };
    const Link links[] {
        { &websiteButton, "Open Tavrin website", [] { openExternally (MakerLinks::website); } },
        { &discordButton, "Join Tavrin on Discord", [] { openExternally (MakerLinks::discordInvite); } },
        { &emailButton, "Contact TAVRIN support", [this]
          {
              // The owner's contact hook wins; without one, the contact page opens.
              if (onContactSupport)
                  onContactSupport();
              else
                  openExternally (MakerLinks::contactPage);
          } },
        { &documentationButton, nullptr, [this] { openExternally (config.guideUrl); } },
    };

    for (const auto& link : links)
    {
        link.button->setEdgeIndent (2);
        link.button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        link.button->setTooltip (link.tooltip != nullptr ? juce::String (link.tooltip) : "Open " + config.productName + " user guide");
        link.button->onClick = link.action;
        addAndMakeVisible (link.button);
    }

    // Hidden when there is no guide URL. resized also leaves it out of the icon row, so the other
    // icons stay packed against Close.
    documentationButton.setVisible (config.guideUrl.isNotEmpty());

    // When applyTheme runs here the viewport has no width yet, so it skips the body layout;
    // resized does that once the dialog has a size.
    setLookAndFeel (&lookAndFeel);
    tooltipWindow.setLookAndFeel (&lookAndFeel);
    applyTheme();
}

HelpDialog::~HelpDialog()
{
    // Set first so the lookAndFeelChanged that detaching the look-and-feel triggers does not
    // re-theme a dialog being torn down. lookAndFeel is declared first, so it is destroyed after
    // every child that still points at it.
    destroying = true;
    viewport.setViewedComponent (nullptr, false);
    tooltipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

// Label and button change in place with no re-layout, since the label's bounds do not depend on
// the id.
void HelpDialog::setMcpInstanceId (const juce::String& id)
{
    content.mcpInstanceId = id;
    content.instanceLabel.setText (id, juce::dontSendNotification);
    content.copyIdButton.setEnabled (id.isNotEmpty());
}

void HelpDialog::setTelemetryToggle (bool enabled)
{
    content.telemetryToggle.setToggleState (enabled, juce::dontSendNotification);
}

// Stores both values and re-lays the whole dialog. An empty version hides the card and link on the
// next layoutFor.
void HelpDialog::setUpdate (const juce::String& version, const juce::String& downloadUrl)
{
    content.updateVersion = version;
    content.downloadLink.setAddress (downloadUrl);
    resized();
}

// Close and Escape both end here. The dialog hides first, then tells the owner.
void HelpDialog::hideAndNotify()
{
    setVisible (false);

    if (onClose)
        onClose();
}

bool HelpDialog::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Only plain Escape closes. With Shift, Ctrl or Alt, or for any other key, the press goes to
    // the viewport and its result is returned.
    if (key.getKeyCode() == juce::KeyPress::escapeKey && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        hideAndNotify();
        return true;
    }

    return viewport.keyPressed (key);
}

void HelpDialog::lookAndFeelChanged()
{
    // Skipped while the destructor detaches look-and-feels.
    if (! destroying)
        applyTheme();
}

// Re-colours the look-and-feel, scroll thumb, links and label, then rebuilds the icons. Once the
// viewport has a width it lays the body out again, because text blocks keep the colours they were
// laid out with. Text and tick colours pass through readableOnSurfaces; the scroll thumb takes the
// raw accent.
void HelpDialog::applyTheme()
{
    const auto accent = currentTheme().accentColour;
    const auto text = themeColour (theme::text);

    applyThemeToLookAndFeel (lookAndFeel);
    lookAndFeel.setColour (juce::TextButton::buttonColourId, themeColour (theme::surface0));
    lookAndFeel.setColour (juce::TextButton::textColourOffId, text);
    lookAndFeel.setColour (juce::TextButton::textColourOnId, text);
    lookAndFeel.setColour (juce::ToggleButton::textColourId, text);
    lookAndFeel.setColour (juce::ToggleButton::tickColourId, readableOnSurfaces (accent));

    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, accent);

    for (auto* link : { &content.mcpLink, &content.termsLink, &content.noticesLink, &content.extraLink })
        link->setColour (juce::HyperlinkButton::textColourId, readableOnSurfaces (accent));

    content.downloadLink.setColour (juce::HyperlinkButton::textColourId, readableOnSurfaces (themeColour (theme::pink)));
    content.instanceLabel.setColour (juce::Label::textColourId, text);

    rebuildIcons();

    if (viewport.getWidth() > 0)
        layoutBody();

    repaint();
}

// Each icon gets two recoloured drawables: theme text for normal, and the readable accent for
// hover, reused for pressed. They are released at the end of each iteration, and
// DrawableButton::setImages keeps its own copies.
void HelpDialog::rebuildIcons()
{
    const auto normal = themeColour (theme::text);
    const auto hover = readableOnSurfaces (currentTheme().accentColour);

    const std::pair<juce::DrawableButton*, const char*> icons[] {
        { &websiteButton, globeSvg }, { &discordButton, chatSvg }, { &emailButton, envelopeSvg }, { &documentationButton, bookSvg }
    };

    for (const auto& [button, svg] : icons)
    {
        const auto normalImage = iconIn (svg, normal);
        const auto hoverImage = iconIn (svg, hover);
        button->setImages (normalImage.get(), hoverImage.get(), hoverImage.get());
    }
}

// The margin is one twelfth of the smaller side, at most 40. The card fills the rest, capped at
// 880 by 680, and is centred. Example: 1000 by 700 gives margin 40 and a panel at (60, 40) sized
// 880 by 620.
juce::Rectangle<int> HelpDialog::getPanelBounds() const
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto margin = juce::jmin (juce::jmin (w, h) / 12, 40);
    const auto panelWidth = juce::jmin (juce::jmax (w - 2 * margin, 0), 880);
    const auto panelHeight = juce::jmin (juce::jmax (h - 2 * margin, 0), 680);
    return { margin + (juce::jmax (w - 2 * margin, 0) - panelWidth) / 2,
             margin + (juce::jmax (h - 2 * margin, 0) - panelHeight) / 2,
             panelWidth, panelHeight };
}

void HelpDialog::layoutBody()
{
    // 12 px narrower than the viewport so text clears the 6 px scroll bar; never below 1.
    content.layoutFor (juce::jmax (viewport.getWidth() - 12, 1));
}

void HelpDialog::resized()
{
    const auto panel = getPanelBounds();
    const auto x = panel.getX();
    const auto y = panel.getY();
    const auto w = panel.getWidth();
    const auto h = panel.getHeight();

    // Close sits 25 px in from the card's right edge. For an 880 px panel at x 60: 60 + 830 - 43 =
    // 847, and its right edge is 915.
    closeButton.setBounds (x + juce::jmax (w - 50, 0) - 43, y + 15, 68, 24);

    const auto small = w < 560;
    const auto iconSize = small ? 20 : 24;
    const auto step = small ? 24 : 30;
    juce::Array<juce::DrawableButton*> icons { &websiteButton, &discordButton, &emailButton };

    if (config.guideUrl.isNotEmpty())
        icons.add (&documentationButton);

    // Icons run left of Close, 30 px apart (24 px on a card under 560 px), with 12 px spare. Four
    // icons with Close at 847 start at 715.
    auto iconX = closeButton.getX() - icons.size() * step - 12;
    const auto iconY = closeButton.getY() + (closeButton.getHeight() - iconSize) / 2;

    for (auto* icon : icons)
    {
        icon->setBounds (iconX, iconY, iconSize, iconSize);
        iconX += step;
    }

    // Header 55 px and footer 38 px, each clamped to what is left, so a tiny card gives the
    // viewport zero height rather than a negative one. The viewport is inset 10 px inside the
    // middle band; a 620 px card gives it 507 px.
    const auto headerHeight = juce::jmin (h, 55);
    const auto footerHeight = juce::jmin (h - headerHeight, 38);
    viewport.setBounds (x + 10, y + headerHeight + 10, juce::jmax (w - 20, 0), juce::jmax (h - headerHeight - footerHeight - 20, 0));
    // Content is laid out again for the new width on every resize.
    layoutBody();
}

void HelpDialog::paint (juce::Graphics& g)
{
    // Scrim over the whole component, then the card with the same 55/38 header and footer split
    // that resized uses.
    g.fillAll (DialogFrame::scrimColour());

    const auto panel = getPanelBounds();
    const auto headerHeight = juce::jmin (panel.getHeight(), 55);
    const auto footerHeight = juce::jmin (panel.getHeight() - headerHeight, 38);
    DialogFrame {}.paintCard (g, panel, headerHeight, footerHeight);

    g.setColour (themeColour (theme::text));
    g.setFont (juce::Font (22.0f, juce::Font::bold));
    // The title spans from 25 px inside the card to 8 px before the first icon. It stays on one
    // line and may squeeze to 75% width before truncating.
    g.drawFittedText ("Help & Privacy",
                      juce::Rectangle<int> (panel.getX() + 25, panel.getY(), juce::jmax (websiteButton.getX() - panel.getX() - 33, 1), 55),
                      juce::Justification::centredLeft, 1, 0.75f);

    // The version is right-aligned in the footer band, 25 px from the card's edge and at most 90
    // px wide.
    const auto versionWidth = juce::jmin (juce::jmax (panel.getWidth() - 50, 0), 90);
    g.setColour (themeColour (theme::subtext0));
    g.setFont (juce::Font (12.0f));
    g.drawText ("v" + config.version, juce::Rectangle<int> (panel.getRight() - 25 - versionWidth, panel.getBottom() - 38, versionWidth, 38),
                juce::Justification::centredRight, false);

    g.setColour (themeColour (theme::overlay2));
    g.drawRoundedRectangle (DialogFrame::cardArea (panel), DialogFrame::cornerRadius, 1.0f);
}

} // namespace tavrin
