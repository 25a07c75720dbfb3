/*
 * Windowed tests of the popover's hold-to-preview button, quiet chip, shortcut button and shortcut
 * text field, each run against a real display. A Bench places one of each at fixed bounds, and a
 * ComponentHarness shows it and sends mouse gestures to it. The tests then check the recorded
 * callbacks and the component state. Each test of the fixture holds a ScopedThemeReset for its
 * whole run.
 */
#include "editing/PopoverButtons.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ComponentHarness.h"

namespace
{
    /** A window's content holding the buttons under test side by side. */
    struct Bench : public juce::Component
    {
        Bench()
        {
            // All four children are added and made visible before any bounds are set. The tests
            // press at fixed positions, so these bounds must stay as they are.
            for (auto* c : std::initializer_list<juce::Component*> { &preview, &chip, &shortcut, &field })
                addAndMakeVisible (c);

            preview.setBounds (10, 10, 200, 40);
            chip.setBounds (10, 60, 80, 26);
            shortcut.setBounds (100, 60, 28, 26);
            field.setBounds (140, 60, 80, 22);
            // Passing false to setText sends no text-change message, so building the bench
            // triggers no field callback.
            field.setText ("1 bar", false);
        }

        HoldToPreviewButton preview;
        QuietChipButton chip { "Rest" };
        ShortcutTextButton shortcut { "+" };
        ShortcutTextEditor field;
    };

    class PopoverButtonsOnScreen : public ::testing::Test
    {
    protected:
        // The display check runs in SetUp, so it comes before every test body of this fixture.
        void SetUp() override { VELTRANE_REQUIRE_DISPLAY(); }
        tavrin::testing::ScopedThemeReset themeReset;
    };
}

TEST_F (PopoverButtonsOnScreen, PreviewHoldsFromPressToReleaseOrDisable)
{
    Bench bench;
    std::vector<juce::String> calls;
    bench.preview.onHoldStart = [&] { calls.push_back ("start"); };
    bench.preview.onHoldEnd = [&] { calls.push_back ("end"); };
    bench.preview.captionText = "Am7/G";
    ComponentHarness window (bench, { 100, 100, 240, 100 });

    // Any button starts a hold at the press; the release ends it.
    const auto centre = bench.preview.getLocalBounds().getCentre().toFloat();
    // The right button is used on purpose, to show that a hold does not depend on the left button.
    window.press (centre, &bench.preview, juce::ModifierKeys::rightButtonModifier);
    EXPECT_TRUE (bench.preview.isHolding());
    window.release (centre, &bench.preview);
    EXPECT_EQ (calls, (std::vector<juce::String> { "start", "end" }));

    // Disabling during a hold ends it once; the release adds nothing.
    calls.clear();
    window.separateGestures();
    window.press (centre, &bench.preview);
    // Disabling the button here must send onHoldEnd on its own. The release that follows must then
    // add nothing.
    bench.preview.setEnabled (false);
    window.release (centre, &bench.preview);
    EXPECT_EQ (calls, (std::vector<juce::String> { "start", "end" }));

    // A disabled button starts no hold.
    calls.clear();
    window.separateGestures();
    // The preview is still disabled from the previous block, so this click checks that a disabled
    // button starts no hold.
    window.click (centre, &bench.preview);
    EXPECT_TRUE (calls.empty());
    EXPECT_FALSE (bench.preview.isHolding());
}

TEST_F (PopoverButtonsOnScreen, RightClicksCallTheShortcutInstead)
{
    Bench bench;
    int clicks = 0, rightClicks = 0, focusGains = 0;
    bench.shortcut.onClick = [&] { ++clicks; };
    bench.shortcut.onRightClick = [&] { ++rightClicks; };
    bench.field.onRightClick = [&] { ++rightClicks; };
    bench.field.onFocusGained = [&] { ++focusGains; };
    ComponentHarness window (bench, { 100, 100, 240, 100 });

    window.rightClick (bench.shortcut.getLocalBounds().getCentre().toFloat(), &bench.shortcut);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    // A right-click must not leave the button in its down state, or its next left click would be
    // misread.
    EXPECT_FALSE (bench.shortcut.isDown());

    window.separateGestures();
    window.clickOn (bench.shortcut);
    EXPECT_EQ (clicks, 1);

    // The field: no caret move and no menu of its own, but the shortcut runs.
    bench.field.setCaretPosition (0);
    window.separateGestures();
    // The point (70, 11) is in the field's own coordinates and lies inside its 80 x 22 bounds. It
    // sits to the right of caret position 0 in "1 bar", so a caret move would show.
    window.rightClick ({ 70.0f, 11.0f }, &bench.field);
    // Events are pumped for a moment so that any menu opened asynchronously would exist before it
    // is checked. dismissAllActiveMenus returns false when no menu was open.
    ComponentHarness::pump (30);
    EXPECT_EQ (rightClicks, 2);
    EXPECT_EQ (bench.field.getCaretPosition(), 0);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    // A left click moves the caret as usual; gaining focus is reported.
    window.separateGestures();
    window.click ({ 70.0f, 11.0f }, &bench.field);
    // Keyboard focus can arrive after the click returns, so the test polls for it for up to 2000
    // ms.
    EXPECT_TRUE (waitUntil ([&] { return bench.field.hasKeyboardFocus (false); }, 2000));
    EXPECT_GE (focusGains, 1);
}

TEST_F (PopoverButtonsOnScreen, QuietChipDrawsDisabledTextFaintly)
{
    using namespace tavrin::theme;

    // A wide glyph drawn eight times larger gives pixels fully inside the text to probe.
    juce::Component backdrop;
    QuietChipButton chip { "W" };
    backdrop.setSize (40, 26);
    backdrop.addAndMakeVisible (chip);
    chip.setBounds (backdrop.getLocalBounds());
    chip.setEnabled (false);

    const auto colours = quietChipColours (false, false, false);
    // At scale 8 the 40 x 26 chip gives a 320 x 208 image. Pixel (40, 100) lies off the glyph, and
    // the test expects it to show the fill drawn at half alpha over nothing.
    const auto image = chip.createComponentSnapshot (chip.getLocalBounds(), true, 8.0f);
    const auto fill = juce::Colours::transparentBlack.overlaidWith (colours.fill.withMultipliedAlpha (0.5f));
    EXPECT_NEAR (image.getPixelAt (40, 100).getFloatAlpha(), 0.5f, 0.02f);
    EXPECT_TRUE (coloursClose (image.getPixelAt (40, 100), fill, 4));

    // The expected disabled text is the chip's text colour at alpha 0.45, composited over the
    // half-alpha fill.
    const auto faintText = fill.overlaidWith (colours.text.withAlpha (0.45f));
    juce::Colour furthest = fill;

    // The scan keeps the pixel whose brightness is furthest from the fill. That pixel should lie
    // fully inside the large "W", with no antialiasing, so it is compared with faintText at
    // tolerance 6.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - fill.getPerceivedBrightness())
                > std::abs (furthest.getPerceivedBrightness() - fill.getPerceivedBrightness()))
                furthest = image.getPixelAt (x, y);

    EXPECT_TRUE (coloursClose (furthest, faintText, 6)) << furthest.toDisplayString (true) << " vs "
                                                        << faintText.toDisplayString (true);
}
