/*
 * Checks the support-request dialog end to end against a LoopbackHttpServer: layout, input checks,
 * the JSON body it posts, status text, retries, closing mid-request and dropping stale replies.
 * SupportFixture makes the server answer 200 with a padded request ID by default, builds the
 * dialog with a config whose last entry returns the host name given, adds it hidden to a 600 by
 * 860 editor, and counts onClose calls. Sending tests wait through waitUntil or the server,
 * because the client's thread posts the answer back to the message thread.
 */
#include "kit/interface/SupportDialog.h"

#include "kit/interface/ColourRules.h"
#include "InterfaceTestSupport.h"
#include "support/LoopbackHttpServer.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
    struct SupportFixture
    {
        explicit SupportFixture (juce::String host = "Bitwig Studio")
        {
            // The request ID has spaces around it; the status later shows it trimmed, as R-42.
            server.respondWith (200, R"({"ok":true,"requestId":" R-42 "})");
            tavrin::SupportDialog::Config config { "veltrane", "Veltrane", "1.3.7", "vst3", "Include current project JSON",
                                                   server.url ("/api/plugin-support"), [host] { return host; } };
            dialog = std::make_unique<tavrin::SupportDialog> (std::move (config));
            editor.setSize (600, 860);
            editor.addChildComponent (*dialog);
            dialog->setBounds (editor.getLocalBounds());
            // The lambda captures this, so the fixture must not be moved once built.
            dialog->onClose = [this] { ++closes; };
        }

        void fill (const juce::String& email, const juce::String& description)
        {
            // false sets the text without sending a change message.
            dialog->getEmailField().setText (email, false);
            dialog->getDescriptionField().setText (description, false);
        }

        // True only when all four inputs are enabled; tests use it to tell a locked form (sending
        // or sent) from an editable one.
        bool controlsEnabled() const
        {
            return dialog->getEmailField().isEnabled() && dialog->getDescriptionField().isEnabled()
                && dialog->getProjectSwitch().isEnabled() && dialog->getSendButton().isEnabled();
        }

        LoopbackHttpServer server;
        juce::Component editor;
        std::unique_ptr<tavrin::SupportDialog> dialog;
        int closes = 0;
    };
}

TEST (SupportDialog, LaysOutTheFormInTheEditorArea)
{
    SupportFixture f;
    EXPECT_FALSE (f.dialog->isVisible());
    EXPECT_EQ (f.dialog->getName(), "Contact TAVRIN support");
    // The panel is centred: (600 - 520) / 2 = 40 and (860 - 314) / 2 = 273.
    EXPECT_EQ (f.dialog->getPanelBounds(), juce::Rectangle<int> (40, 273, 520, 314));

    // column x 56, width 488; footer 42 high from y 545; body from y 321
    EXPECT_EQ (f.dialog->getSendButton().getBounds(), juce::Rectangle<int> (428, 551, 116, 30));
    // Cancel ends 8 px left of Send (344 + 76 = 420), and Send ends at the column's right edge, 56
    // + 488 = 544.
    EXPECT_EQ (f.dialog->getCancelButton().getBounds(), juce::Rectangle<int> (344, 551, 76, 30));
    EXPECT_EQ (f.dialog->getEmailField().getBounds(), juce::Rectangle<int> (56, 336, 488, 25));
    EXPECT_EQ (f.dialog->getDescriptionField().getBounds(), juce::Rectangle<int> (56, 381, 488, 68));
    EXPECT_EQ (f.dialog->getProjectSwitch().getBounds(), juce::Rectangle<int> (56, 454, 488, 22));

    // At 12 by 12 there is no room for the form, so every control must get empty bounds instead of
    // overlapping ones.
    f.dialog->setBounds (0, 0, 12, 12);
    for (auto* c : std::initializer_list<juce::Component*> { &f.dialog->getEmailField(), &f.dialog->getDescriptionField(),
                                                             &f.dialog->getProjectSwitch(), &f.dialog->getSendButton(),
                                                             &f.dialog->getCancelButton() })
        EXPECT_TRUE (c->getBounds().isEmpty()) << c->getName();

    // Too small for the form, it still veils what lies under it.
    const auto tiny = paintToImage (*f.dialog);
    ASSERT_EQ (tiny.getBounds(), juce::Rectangle<int> (0, 0, 12, 12));
    EXPECT_GT (tiny.getPixelAt (6, 6).getAlpha(), 0);
}

TEST (SupportDialog, RefusesBadInputWithoutSending)
{
    struct Case { const char* email; const char* description; bool attach; const char* project; const char* status; };
    // The emails fail for having no dotted domain, a trailing dot, an empty local part, or an
    // empty domain label; the trimmed description has 9 characters, one fewer than the 10 that a
    // later test sends; a blank project with attach on is refused too.
    const Case cases[] {
        { "user@example", "The chords stop playing.", false, "", tavrin::SupportDialog::invalidEmailText },
        { "user@example.com.", "The chords stop playing.", false, "", tavrin::SupportDialog::invalidEmailText },
        { "@example.com", "The chords stop playing.", false, "", tavrin::SupportDialog::invalidEmailText },
        { "user@.com", "The chords stop playing.", false, "", tavrin::SupportDialog::invalidEmailText },
        { " user@example.com ", "  123456789  ", false, "", tavrin::SupportDialog::shortDescriptionText },
        { "user@example.com", "The chords stop playing.", true, "   ", tavrin::SupportDialog::noProjectText },
    };

    for (const auto& c : cases)
    {
        SupportFixture f;
        f.dialog->show ({});
        f.dialog->getProjectJson = [&c] { return juce::String (c.project); };
        f.fill (c.email, c.description);
        f.dialog->getProjectSwitch().setToggleState (c.attach, juce::dontSendNotification);

        f.dialog->sendRequest();

        EXPECT_EQ (f.dialog->getStatusText(), c.status) << c.email;
        EXPECT_TRUE (f.dialog->isStatusError());
        EXPECT_TRUE (f.controlsEnabled());
        // A refusal leaves the attach switch as the user set it.
        EXPECT_EQ (f.dialog->getProjectSwitch().getToggleState(), c.attach);
        EXPECT_TRUE (f.server.getRequests().empty());
    }
}

TEST (SupportDialog, SendsTheFormAndShowsTheReference)
{
    SupportFixture f;
    // show trims the email it is given.
    f.dialog->show ("  me@example.com ");
    EXPECT_TRUE (f.dialog->isVisible());
    EXPECT_EQ (f.dialog->getEmailField().getText(), "me@example.com");

    f.dialog->getDescriptionField().setText ("  1234567890  ", false);
    f.dialog->getProjectSwitch().setToggleState (true, juce::dontSendNotification);
    f.dialog->getProjectJson = [] { return juce::String ("  {\"sections\":[]}  "); };

    f.dialog->sendRequest();
    // While sending, the status is not an error and the form is locked.
    EXPECT_EQ (f.dialog->getStatusText(), tavrin::SupportDialog::sendingText);
    EXPECT_FALSE (f.dialog->isStatusError());
    EXPECT_FALSE (f.controlsEnabled());

    ASSERT_TRUE (waitUntil ([&] { return f.dialog->wasSent(); }));
    EXPECT_EQ (f.dialog->getStatusText(), "Message sent. Reference: R-42");
    EXPECT_EQ (f.dialog->getCancelButton().getButtonText(), "Close");
    EXPECT_EQ (f.dialog->getSendButton().getButtonText(), "Sent");
    EXPECT_FALSE (f.controlsEnabled());

    // Every text field is trimmed before it is posted, the project JSON included.
    const auto body = juce::JSON::parse (f.server.getRequests().at (0).body);
    EXPECT_EQ (body["reply_email"].toString(), "me@example.com");
    EXPECT_EQ (body["message"].toString(), "1234567890");
    EXPECT_EQ (body["product"].toString(), "veltrane");
    EXPECT_EQ (body["product_name"].toString(), "Veltrane");
    EXPECT_EQ (body["format"].toString(), "vst3");
    EXPECT_EQ (body["daw"].toString(), "Bitwig Studio");
    EXPECT_EQ (body["project_json"].toString(), "{\"sections\":[]}");

    // After a success, further calls send nothing.
    f.dialog->sendRequest();
    EXPECT_EQ (f.server.getRequests().size(), 1u) << "a sent form sends nothing more";

    // After sending, Cancel reads Close and closes the dialog.
    f.dialog->getCancelButton().onClick();
    EXPECT_FALSE (f.dialog->isVisible());
    EXPECT_EQ (f.closes, 1);
}

TEST (SupportDialog, StandaloneSendsNoHostVersionAndAFailureCanBeRetried)
{
    SupportFixture f ("standalone");
    // A 503 answer must give a retryable error: controls unlocked and the send button's text
    // restored.
    f.server.respondWith (503, {});
    f.dialog->show ("me@example.com");
    f.fill ("me@example.com", "The chords stop playing.");

    f.dialog->sendRequest();
    ASSERT_TRUE (waitUntil ([&] { return f.dialog->isStatusError(); }));
    EXPECT_EQ (f.dialog->getStatusText(), "TAVRIN support is temporarily unavailable. Please try again.");
    EXPECT_TRUE (f.controlsEnabled());
    EXPECT_EQ (f.dialog->getSendButton().getButtonText(), "Send to TAVRIN");

    const auto body = juce::JSON::parse (f.server.getRequests().at (0).body);
    EXPECT_EQ (body["daw"].toString(), "standalone");
    // With the switch off, no project JSON is posted, and the standalone host gives no host
    // version.
    EXPECT_FALSE (body.hasProperty ("daw_version"));
    EXPECT_FALSE (body.hasProperty ("project_json"));

    // A success reply without a request ID shows the plain sent message with no reference.
    f.server.respondWith (200, R"({"ok":true})");
    f.dialog->sendRequest();
    ASSERT_TRUE (waitUntil ([&] { return f.dialog->wasSent(); }));
    EXPECT_EQ (f.dialog->getStatusText(), "Message sent.");
}

TEST (SupportDialog, EscapeWhileSendingClosesAndShowStartsAFreshForm)
{
    SupportFixture f;
    // The held response keeps the request in flight until releaseHeld.
    f.server.setHandler ([] (const LoopbackHttpServer::Request&) { LoopbackHttpServer::Response r; r.hold = true; return r; });
    f.dialog->show ("me@example.com");
    f.fill ("me@example.com", "The chords stop playing.");
    f.dialog->sendRequest();
    ASSERT_TRUE (f.server.waitForRequests (1));

    // Escape is consumed and closes the dialog even while a request is running; other keys are not
    // consumed.
    EXPECT_TRUE (f.dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (f.dialog->isVisible());
    EXPECT_EQ (f.closes, 1);
    EXPECT_FALSE (f.dialog->keyPressed (juce::KeyPress ('a')));

    // The service answers after all; whatever the stopped request does with that reply, it must not reach
    // the fresh form. Run the message loop until its thread has ended, then deliver anything it posted.
    f.dialog->show ("other@example.com");
    f.fill ("other@example.com", "A new message being written.");
    f.server.releaseHeld();
    // Waits for the client's thread to finish, then runs the message loop for 50 ms so that
    // anything it posted is delivered before the checks.
    ASSERT_TRUE (waitUntil ([&] { return ! f.dialog->isRequestRunning(); }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (f.dialog->getStatusText(), "");
    EXPECT_FALSE (f.dialog->isStatusError());
    EXPECT_FALSE (f.dialog->wasSent());
    EXPECT_EQ (f.dialog->getDescriptionField().getText(), "A new message being written.");
    EXPECT_TRUE (f.controlsEnabled());
}

TEST (SupportDialog, AReplyAlreadyPostedBeforeANewShowIsDropped)
{
    SupportFixture f;
    f.dialog->show ("me@example.com");
    f.fill ("me@example.com", "The chords stop playing.");
    f.dialog->sendRequest();

    // The answer comes and the client's thread posts it to the message thread, which does not run yet:
    // the reply waits in the queue while the user opens a fresh form.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    // Sleeps without running the message loop, so the reply stays queued and undelivered.
    while (f.dialog->isRequestRunning() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);

    ASSERT_FALSE (f.dialog->isRequestRunning()) << "guard deadline: the client never finished";
    ASSERT_EQ (f.server.getRequests().size(), 1u);

    // The new show comes before the queued reply is delivered; that reply must then be dropped.
    f.dialog->show ("other@example.com");
    f.fill ("other@example.com", "A new message being written.");
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (f.dialog->getStatusText(), "");
    EXPECT_FALSE (f.dialog->wasSent());
    EXPECT_EQ (f.dialog->getSendButton().getButtonText(), "Send to TAVRIN");
    EXPECT_TRUE (f.controlsEnabled());
}

TEST (SupportDialog, SnapshotBackdropGivesWayToTheLiveEditorOnThemeChange)
{
    SupportFixture f;
    // With an opaque editor, show captures a snapshot backdrop and the dialog becomes opaque
    // itself.
    f.editor.setOpaque (true);
    f.dialog->show ({});
    EXPECT_TRUE (f.dialog->hasBackdrop());
    EXPECT_TRUE (f.dialog->isOpaque());

    // A look-and-feel change drops the snapshot, so the dialog turns translucent and the live
    // editor shows through.
    f.dialog->sendLookAndFeelChange();
    EXPECT_FALSE (f.dialog->hasBackdrop());
    EXPECT_FALSE (f.dialog->isOpaque());

    f.dialog->close();
    f.dialog->setVisible (false);
    // Showing again after a close takes a fresh backdrop.
    f.dialog->show ({});
    EXPECT_TRUE (f.dialog->hasBackdrop());
}

TEST (SupportDialog, PaintsThePanelAndAnErrorStatus)
{
    SupportFixture f;
    f.dialog->show ({});
    // nope fails the email check, giving an error status without a request.
    f.fill ("nope", "The chords stop playing.");
    f.dialog->sendRequest();

    const auto image = paintToImage (*f.dialog);
    const auto& theme = tavrin::currentTheme();

    // the panel's body between the header and the first label
    EXPECT_TRUE (coloursClose (image.getPixelAt (300, 318), theme.colour (tavrin::theme::base)));
    // the footer, drawn in a translucent mantle over the panel
    const auto footer = theme.colour (tavrin::theme::base).overlaidWith (theme.colour (tavrin::theme::mantle).withAlpha (0.78f));
    EXPECT_TRUE (coloursClose (image.getPixelAt (100, 580), footer));

    // some pixel of the status line is in the error colour
    const auto error = tavrin::readableOnSurfaces (theme.colour (tavrin::theme::red));
    // Only pixels with y from 501 to 544, between the form and the footer at 545, and x from 56 to
    // 299 count; a tolerance of 8 allows for text anti-aliasing.
    bool found = false;
    for (int y = 0; y < 860 && ! found; ++y)
        for (int x = 56; x < 300 && ! found; ++x)
            found = y > 500 && y < 545 && coloursClose (image.getPixelAt (x, y), error, 8);
    EXPECT_TRUE (found);
}
