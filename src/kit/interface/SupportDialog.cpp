/*
 * Implements a support form painted over its parent: a scrim and centred card, reply email and
 * description fields, a switch to attach a project snapshot, and Cancel and Send buttons. show()
 * resets the form and may snapshot the parent as a backdrop. sendRequest() validates the input,
 * builds a SupportRequestClient::Request and hands it to the client. The client's callback reaches
 * showResponse() only if the form was not shown or closed since. panelLayout() gives resized(),
 * paint() and getPanelBounds() the same card geometry.
 */
#include "kit/interface/SupportDialog.h"

#include "kit/interface/ColourRules.h"
#include "kit/interface/DialogFrame.h"
#include "kit/interface/DialogToggleDrawing.h"
#include "kit/interface/LookAndFeelColours.h"

namespace tavrin
{

namespace
{
    constexpr const char* privacyNote = "Product, version, operating system, plugin format, and DAW are included. "
                                        "Project JSON is sent only when selected.";


    struct PanelLayout
    {
        juce::Rectangle<int> panel, header, footer;
    };

    // Centres a card of at most 520 by 314 inside an 8-pixel margin and shrinks it on small sizes.
    // At 600 by 400 the inner area is 584 by 384, so the card sits at (40, 43) at 520 by 314, with
    // a 40-pixel header and a 42-pixel footer starting at y 315. Header and footer are capped by
    // the card, so both stay valid when it collapses.
    PanelLayout panelLayout (int width, int height)
    {
        const auto innerWidth = juce::jmax (0, width - 16);
        const auto innerHeight = juce::jmax (0, height - 16);
        const auto pw = juce::jmin (innerWidth, 520);
        const auto ph = juce::jmin (innerHeight, 314);
        const juce::Rectangle<int> panel (8 + (innerWidth - pw) / 2, 8 + (innerHeight - ph) / 2, pw, ph);
        const auto headerHeight = juce::jmin (ph, 40);
        const auto footerHeight = juce::jmin (ph - headerHeight, 42);
        return { panel, panel.withHeight (headerHeight), panel.withTrimmedTop (ph - footerHeight) };
    }
}

SupportDialog::SupportDialog (Config configToUse)
    : config (std::move (configToUse)),
      client (SupportRequestClient::Config { config.endpoint, 10000 })
{
    setName ("Contact TAVRIN support");
    // The dialog and its children take every click, so nothing beneath reacts while the form is
    // up. It starts hidden and show() reveals it.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    setVisible (false);

    emailField.setName ("Reply email");
    emailField.setMultiLine (false);
    // Limits typed input to 254 characters for the email; the description below allows 4000.
    emailField.setInputRestrictions (254);
    emailField.setFont (juce::Font (13.0f));
    emailField.setLookAndFeel (&inputLookAndFeel);

    descriptionField.setName ("Problem description");
    descriptionField.setMultiLine (true, true);
    descriptionField.setReturnKeyStartsNewLine (true);
    descriptionField.setScrollbarsShown (true);
    descriptionField.setInputRestrictions (4000);
    descriptionField.setFont (juce::Font (13.0f));
    descriptionField.setLookAndFeel (&inputLookAndFeel);

    projectSwitch.setButtonText (config.projectToggleText);
    projectSwitch.setLookAndFeel (&toggleLookAndFeel);
    projectSwitch.setClickingTogglesState (true);
    projectSwitch.setToggleState (false, juce::dontSendNotification);
    projectSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    projectSwitch.setTooltip ("Optional. Includes a restorable JSON snapshot of the current plugin project.");

    cancelButton.setLookAndFeel (&buttonLookAndFeel);
    cancelButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    cancelButton.onClick = [this] { close(); };

    sendButton.setLookAndFeel (&buttonLookAndFeel);
    sendButton.getProperties().set ("isPrimary", true);
    sendButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    sendButton.onClick = [this] { sendRequest(); };

    for (auto* c : std::initializer_list<juce::Component*> { &emailField, &descriptionField, &projectSwitch, &cancelButton, &sendButton })
        addAndMakeVisible (c);

    applyDialogTheme();
}

SupportDialog::~SupportDialog()
{
    // Cancels any request in flight, then detaches every child from the look-and-feel members so
    // none is still in use while the dialog's members are destroyed.
    client.cancel();

    for (auto* c : std::initializer_list<juce::Component*> { &emailField, &descriptionField, &projectSwitch, &cancelButton, &sendButton })
        c->setLookAndFeel (nullptr);
}

void SupportDialog::applyDialogTheme()
{
    // Each look-and-feel gets the full theme table. The per-component colours below then override
    // it, because a component's own colour is found before its look-and-feel's.
    applyThemeToLookAndFeel (buttonLookAndFeel);
    applyThemeToLookAndFeel (toggleLookAndFeel);
    applyThemeToLookAndFeel (inputLookAndFeel);

    const auto accent = currentTheme().accentColour;
    const auto text = themeColour (theme::text);

    emailField.setTextToShowWhenEmpty ("name@example.com", themeColour (theme::overlay1));
    descriptionField.setTextToShowWhenEmpty ("Describe what happened and what you expected.", themeColour (theme::overlay1));

    for (auto* field : { &emailField, &descriptionField })
    {
        field->setColour (juce::TextEditor::backgroundColourId, themeColour (theme::mantle));
        field->setColour (juce::TextEditor::outlineColourId, themeColour (theme::overlay2));
        field->setColour (juce::TextEditor::focusedOutlineColourId, accent.withAlpha (0.84f));
        field->setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.24f));
        field->setColour (juce::TextEditor::highlightedTextColourId, text);
        field->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
        field->setColour (juce::TextEditor::textColourId, text);
        // With true, text already in the field is recoloured, not only text typed later.
        field->applyColourToAllText (text, true);
    }

    projectSwitch.setColour (juce::ToggleButton::textColourId, text);

    cancelButton.setColour (juce::TextButton::buttonColourId, themeColour (theme::surface0));
    cancelButton.setColour (juce::TextButton::textColourOffId, text);
    cancelButton.setColour (juce::TextButton::textColourOnId, text);

    // Send is filled with the accent, so its text colour is chosen for 4.5:1 contrast against it.
    const auto onAccent = contrastingTextColour (accent, 4.5f);
    sendButton.setColour (juce::TextButton::buttonColourId, accent);
    sendButton.setColour (juce::TextButton::textColourOffId, onAccent);
    sendButton.setColour (juce::TextButton::textColourOnId, onAccent);
}

void SupportDialog::setControlsEnabled (bool enabled)
{
    // Cancel is left out, so the form can still be closed while a request is sending.
    for (auto* c : std::initializer_list<juce::Component*> { &emailField, &descriptionField, &projectSwitch, &sendButton })
        c->setEnabled (enabled);
}

void SupportDialog::setStatus (const juce::String& text, bool isError)
{
    statusText = text;
    statusIsError = isError;
    repaint (statusArea);
}

void SupportDialog::dropBackdrop()
{
    backdrop = {};
    // Without a backdrop the dialog paints translucently over the parent, so it must stop claiming
    // to be opaque.
    setOpaque (false);
}

void SupportDialog::show (const juce::String& replyEmail)
{
    // Cancelling and bumping the generation keeps any earlier reply off the reset form.
    client.cancel();
    ++requestGeneration;

    emailField.setText (replyEmail.trim(), juce::dontSendNotification);
    descriptionField.clear();
    projectSwitch.setToggleState (false, juce::dontSendNotification);
    statusText.clear();
    statusIsError = false;
    sent = false;
    cancelButton.setButtonText ("Cancel");
    sendButton.setButtonText ("Send to TAVRIN");
    setControlsEnabled (true);

    dropBackdrop();

    // The snapshot is taken only while the dialog is still hidden. It includes the parent's
    // children, so a visible dialog would capture itself.
    if (auto* parent = getParentComponent(); parent != nullptr && getWidth() > 0 && getHeight() > 0 && ! isVisible())
    {
        const auto area = getBounds().getIntersection (parent->getLocalBounds());

        if (! area.isEmpty())
        {
            // The snapshot scale follows the display scale, clamped to 1–4.
            const auto scale = juce::jlimit (1.0f, 4.0f, juce::Component::getApproximateScaleFactorForComponent (this));
            backdrop = parent->createComponentSnapshot (area, true, scale);
        }
    }

    // Opaque only when the backdrop image covers everything paint() would otherwise let show
    // through.
    setOpaque (backdrop.isValid());
    setVisible (true);
    toFront (true);

    if (isShowing())
        emailField.grabKeyboardFocus();

    repaint();
}

void SupportDialog::close()
{
    client.cancel();
    ++requestGeneration;
    setVisible (false);
    dropBackdrop();

    // onClose runs after hiding, so its handler already sees the dialog invisible.
    if (onClose)
        onClose();
}

bool SupportDialog::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        close();
        return true;
    }

    // Other keys return false and go on to the parent's key handling.
    return false;
}

void SupportDialog::lookAndFeelChanged()
{
    applyDialogTheme();

    // The snapshot shows the parent in its old look, so it is dropped and the live parent shows
    // through the scrim instead.
    if (backdrop.isValid())
        dropBackdrop();

    repaint();
}

void SupportDialog::sendRequest()
{
    // Ignores Send after a success and while a request is in flight; both states leave Send
    // disabled.
    if (sent || ! sendButton.isEnabled())
        return;

    const auto email = emailField.getText().trim();
    const auto message = descriptionField.getText().trim();

    // Checks run in form order and stop at the first failure, moving focus to the field at fault.
    if (! juce::URL::isProbablyAnEmailAddress (email))
    {
        setStatus (invalidEmailText, true);

        if (isShowing())
            emailField.grabKeyboardFocus();

        return;
    }

    if (message.length() < 10)
    {
        setStatus (shortDescriptionText, true);

        if (isShowing())
            descriptionField.grabKeyboardFocus();

        return;
    }

    juce::String projectJson;

    // With the switch on, a missing provider or blank JSON stops the send with an error rather
    // than sending without the project.
    if (projectSwitch.getToggleState())
    {
        if (getProjectJson)
            projectJson = getProjectJson().trim();

        if (projectJson.isEmpty())
        {
            setStatus (noProjectText, true);
            return;
        }
    }

    SupportRequestClient::Request request;
    request.replyEmail = email;
    request.message = message;
    request.product = config.productId;
    request.productName = config.productName;
    request.version = config.version;
    request.platform = SupportRequestClient::getPlatformName();
    request.format = config.format;
    request.daw = config.hostNameProvider ? config.hostNameProvider().trim() : juce::String();

    // An empty host name becomes "Unknown". A host version is added for any host but Standalone,
    // compared case-insensitively.
    if (request.daw.isEmpty())
        request.daw = "Unknown";

    if (! request.daw.equalsIgnoreCase ("Standalone"))
        request.dawVersion = SupportRequestClient::hostVersionString();

    request.projectJson = projectJson;

    setControlsEnabled (false);
    setStatus (sendingText, false);

    // The SafePointer becomes null if the dialog is deleted before the reply, so the callback
    // never touches a destroyed dialog.
    juce::Component::SafePointer<SupportDialog> safeThis (this);
    // A reply already on its way when the form was closed or reset must not land on the new form.
    const auto generation = requestGeneration;
    const auto started = client.send (std::move (request), [safeThis, generation] (const SupportResponse& response)
                                      {
                                          if (safeThis != nullptr && safeThis->requestGeneration == generation)
                                              safeThis->showResponse (response);
                                      });

    // If the client did not start the request, the form is unlocked again and shows busyText.
    if (! started)
    {
        setControlsEnabled (true);
        setStatus (busyText, true);
    }
}

void SupportDialog::showResponse (const SupportResponse& response)
{
    // Re-enabling first leaves the form editable after a failure. On success everything but
    // Cancel, now Close, is locked again, and `sent` blocks further sends.
    setControlsEnabled (true);
    sent = response.ok;

    if (response.ok)
    {
        cancelButton.setButtonText ("Close");
        sendButton.setButtonText ("Sent");
        setControlsEnabled (false);
        statusText = "Message sent.";

        if (response.requestId.isNotEmpty())
            statusText << " Reference: " << response.requestId;

        statusIsError = false;
    }
    else
    {
        statusText = response.message;
        statusIsError = true;
    }

    repaint (statusArea);
}

juce::Rectangle<int> SupportDialog::getPanelBounds() const
{
    return panelLayout (getWidth(), getHeight()).panel;
}

void SupportDialog::resized()
{
    const auto layout = panelLayout (getWidth(), getHeight());
    const auto& panel = layout.panel;
    const auto columnX = panel.getX() + 16;
    const auto columnWidth = juce::jmax (panel.getWidth() - 32, 0);

    const auto buttonY = layout.footer.getY() + 6;
    const auto buttonHeight = juce::jmax (layout.footer.getHeight() - 12, 0);
    const auto sendWidth = juce::jmin (columnWidth, 116);
    const auto sendX = columnX + columnWidth - sendWidth;
    sendButton.setBounds (sendX, buttonY, sendWidth, buttonHeight);
    // Send takes up to 116 pixels at the right and Cancel up to 76 more, 8 pixels to its left. A
    // 488-pixel column gives both full width; on a narrow card Cancel shrinks first, down to zero.
    const auto cancelWidth = juce::jmax (0, juce::jmin (columnWidth - sendWidth, 76));
    cancelButton.setBounds (sendX - 8 - cancelWidth, buttonY, cancelWidth, buttonHeight);

    auto y = layout.header.getBottom() + 8;
    // The body height is what lies between header and footer, less 16. take() hands out rows from
    // top to bottom and cuts each row to what is left, so on a small card the lower rows shrink to
    // zero. A 314-pixel card leaves 216, and the rows need 208, so all keep their nominal heights.
    auto left = juce::jmax (0, panel.getHeight() - layout.header.getHeight() - layout.footer.getHeight() - 16);

    const auto take = [&] (int nominal)
    {
        const auto height = juce::jmin (nominal, left);
        const juce::Rectangle<int> r (columnX, y, columnWidth, height);
        left -= height;
        y += height;
        return r;
    };

    emailLabelArea = take (15);
    emailField.setBounds (take (25));
    // Unassigned take() calls are gaps between rows.
    take (5);
    descriptionLabelArea = take (15);
    descriptionField.setBounds (take (68));
    take (5);
    projectSwitch.setBounds (take (22));
    take (3);
    privacyArea = take (32);
    statusArea = take (18);
}

void SupportDialog::paint (juce::Graphics& g)
{
    // The backdrop is stretched over the whole dialog and dimmed by the scrim drawn on top.
    if (backdrop.isValid())
        g.drawImage (backdrop, getLocalBounds().toFloat());

    g.fillAll (DialogFrame::scrimColour());

    const auto layout = panelLayout (getWidth(), getHeight());
    const auto& panel = layout.panel;
    DialogFrame { 0.78f, 0.4f, 0 }.paintCard (g, panel, layout.header.getHeight(), layout.footer.getHeight());
    g.setColour (themeColour (theme::text));
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText ("Contact support", juce::Rectangle<int> (panel.getX() + 16, panel.getY(), panel.getWidth() - 32, layout.header.getHeight()),
                juce::Justification::centredLeft, false);

    g.setColour (ensureContrast (themeColour (theme::subtext1), themeColour (theme::base), 4.5f));
    g.setFont (juce::Font (12.5f, juce::Font::bold));
    g.drawText ("Reply email", emailLabelArea, juce::Justification::centredLeft, false);
    g.drawText ("What happened?", descriptionLabelArea, juce::Justification::centredLeft, false);

    g.setColour (themeColour (theme::subtext0));
    juce::AttributedString note;
    note.append (privacyNote, juce::Font (11.5f), themeColour (theme::subtext0));
    note.setJustification (juce::Justification::topLeft);
    note.setWordWrap (juce::AttributedString::byWord);
    juce::TextLayout noteLayout;
    // Word-wrapped to the area's width, with a minimum of 1 so layout still works when the area
    // collapses. The clip cuts lines that do not fit its height.
    noteLayout.createLayout (note, (float) juce::jmax (1, privacyArea.getWidth()));
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (privacyArea);
        noteLayout.draw (g, privacyArea.toFloat().withWidth ((float) juce::jmax (1, privacyArea.getWidth())));
    }

    if (statusText.isNotEmpty())
    {
        // Errors show in red, a sent form in green, and other status, such as sending, in the
        // accent.
        const auto colour = statusIsError ? themeColour (theme::red)
                          : sent          ? themeColour (theme::green)
                                          : currentTheme().accentColour;
        g.setColour (readableOnSurfaces (colour));
        g.setFont (juce::Font (11.5f, juce::Font::bold));
        g.drawText (statusText, statusArea, juce::Justification::centredLeft, false);
    }

    g.setColour (themeColour (theme::overlay2));
    g.drawRoundedRectangle (DialogFrame::cardArea (panel), DialogFrame::cornerRadius, 2.0f);
}

//==============================================================================
void SupportDialog::DialogButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                   const juce::Colour& backgroundColour,
                                                                   bool highlighted, bool down)
{
    // The tint takes the fill's alpha, so blending changes only the colour. Hover blends 8% toward
    // it and a press another 16%, so a pressed, hovered button gets both.
    const auto tint = themeColour (theme::text).withAlpha (backgroundColour.getFloatAlpha());
    auto fill = backgroundColour;

    if (highlighted)
        fill = fill.interpolatedWith (tint, 0.08f);

    if (down)
        fill = fill.interpolatedWith (tint, 0.16f);

    // Disabled buttons fade to 45% opacity, and their text to 48% below.
    fill = fill.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.45f);

    const auto area = DialogFrame::cardArea (button.getLocalBounds());
    g.setColour (fill);
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (themeColour (theme::surface2).withAlpha (highlighted ? 0.7f : 0.42f));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    if (button.hasKeyboardFocus (false))
    {
        g.setColour (currentTheme().accentColour.withAlpha (0.82f));
        g.drawRoundedRectangle (2.0f, 2.0f, (float) button.getWidth() - 4.0f, (float) button.getHeight() - 4.0f, 5.0f, 1.0f);
    }
}

void SupportDialog::DialogButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.48f));
    g.setFont (juce::Font (12.5f, juce::Font::bold));
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (8, 0), juce::Justification::centred, 1);
}

void SupportDialog::ToggleLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    drawDialogToggle (g, button, highlighted, down, 12.5f, true);
}

void SupportDialog::RoundedInputLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Unlike RoundedShapes, read-only editors also get the focused outline here; the radius is 6
    // rather than 4.
    const auto focused = editor.hasKeyboardFocus (true);
    g.setColour (editor.findColour (focused ? juce::TextEditor::focusedOutlineColourId : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, 6.0f, focused ? 2.0f : 1.0f);
}

} // namespace tavrin
