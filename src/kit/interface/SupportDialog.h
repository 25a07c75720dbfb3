#pragma once

#include "kit/interface/RoundedShapes.h"
#include "kit/services/SupportRequestClient.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tavrin
{

/** The kit's contact-support form: a centred panel over a dimmed snapshot of the editor with a reply
    address, a description, an optional project attachment, a privacy note and a status line. It checks
    the input, sends one request through its own SupportRequestClient and shows the outcome in place.
    The owner keeps it as a hidden child covering its whole area. Message thread only. */
class SupportDialog : public juce::Component
{
public:
    struct Config
    {
        juce::String productId;
        juce::String productName;
        juce::String version;
        juce::String format;
        juce::String projectToggleText;
        juce::String endpoint;
        /** The host application's name; may be empty. */
        std::function<juce::String()> hostNameProvider;
    };

    /** Builds the hidden form. */
    explicit SupportDialog (Config config);

    /** Cancels a running request (its answer is never shown) and waits for the client's thread. */
    ~SupportDialog() override;

    /** Returns the current project as JSON for the attachment; set by the owner. */
    std::function<juce::String()> getProjectJson;

    /** Called after the dialog closed; set by the owner. */
    std::function<void()> onClose;

    /** Resets the form with the given reply address and shows it over a snapshot of the owner. */
    void show (const juce::String& replyEmail);

    /** Cancels a running request and hides the dialog ("Cancel", "Close" and Escape). */
    void close();

    /** Checks the form and sends it (the send button). */
    void sendRequest();

    /** Shows a request's outcome: the completion of the send. */
    void showResponse (const SupportResponse& response);

    juce::String getStatusText() const { return statusText; }
    bool isStatusError() const noexcept { return statusIsError; }
    bool wasSent() const noexcept { return sent; }
    bool hasBackdrop() const noexcept { return backdrop.isValid(); }

    /** True while a request's thread runs, also after a cancel until that thread has ended. Message thread. */
    bool isRequestRunning() const { return client.isRunning(); }

    juce::TextEditor& getEmailField() noexcept { return emailField; }
    juce::TextEditor& getDescriptionField() noexcept { return descriptionField; }
    juce::ToggleButton& getProjectSwitch() noexcept { return projectSwitch; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getSendButton() noexcept { return sendButton; }

    /** The panel rectangle for the current size. */
    juce::Rectangle<int> getPanelBounds() const;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    static constexpr const char* invalidEmailText = "Enter a valid reply email.";
    static constexpr const char* shortDescriptionText = "Describe the issue in at least 10 characters.";
    static constexpr const char* noProjectText = "The current project could not be captured.";
    static constexpr const char* busyText = "A support request is already being sent.";
    static constexpr const char* sendingText = "Sending securely...";

    /** Both buttons: rounded, hover and press tints, a focus ring. */
    class DialogButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    };

    /** The project switch: a rounded box with a tick and a bold label. */
    class ToggleLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    };

    /** Both text fields: rounded outline, thicker while focused. */
    class RoundedInputLookAndFeel : public theme::RoundedShapes<juce::LookAndFeel_V4>
    {
    public:
        void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    };

private:
    void applyDialogTheme();
    void setControlsEnabled (bool enabled);
    void setStatus (const juce::String& text, bool isError);
    void dropBackdrop();

    Config config;
    SupportRequestClient client;
    DialogButtonLookAndFeel buttonLookAndFeel;
    ToggleLookAndFeel toggleLookAndFeel;
    RoundedInputLookAndFeel inputLookAndFeel;
    juce::TextEditor emailField, descriptionField;
    juce::ToggleButton projectSwitch;
    juce::TextButton cancelButton { "Cancel" }, sendButton { "Send to TAVRIN" };
    juce::String statusText;
    bool statusIsError = false;
    bool sent = false;
    int requestGeneration = 0;   // bumped by show and close: a reply to an older request is dropped
    juce::Image backdrop;
    juce::Rectangle<int> emailLabelArea, descriptionLabelArea, privacyArea, statusArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SupportDialog)
};

} // namespace tavrin
