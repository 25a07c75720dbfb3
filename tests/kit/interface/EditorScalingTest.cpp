/*
 * Tests for EditorScaling, which sizes an editor from a scale read from the settings root,
 * constrains its resizing and saves scale changes once they settle. Each fixture supplies a
 * millisecond clock read from its own now field, so tests move time forward by hand and call
 * timerCallback themselves. Saves can also happen when the object is destroyed, and a failed write
 * leaves the change pending for a later retry.
 */
#include "kit/interface/EditorScaling.h"

#include "InterfaceTestSupport.h"
#include "support/ReadOnlyFolder.h"

#include <gtest/gtest.h>

namespace
{
    struct ScalingFixture
    {
        explicit ScalingFixture (double minimumScale = 0.5)
        {
            editor.setSize (600, 860);
            config.minimumScale = minimumScale;
            // The clock captures this, so a fixture must outlive any EditorScaling it makes.
            config.millisecondClock = [this] { return now; };
        }

        std::unique_ptr<tavrin::EditorScaling> make()
        {
            return std::make_unique<tavrin::EditorScaling> (editor, constrainer, "TAVRIN/Veltrane", config, root.get());
        }

        TempSettingsRoot root;
        juce::Component editor;
        juce::ComponentBoundsConstrainer constrainer;
        tavrin::EditorScaling::Config config;
        juce::uint32 now = 100000;
    };
}

TEST (EditorScaling, StoredScaleOpensTheEditorAtThatSize)
{
    struct Case { const char* stored; int width, height; double scale; };
    // From the 600 × 860 base, 1.25 gives 750 × 1075. 0.3 is clamped up to the 0.5 minimum, or 300
    // × 430. Values above 2 and values of zero or below fall back to 1.0.
    const Case cases[] {
        { "1.25", 750, 1075, 1.25 },
        { "3", 600, 860, 1.0 },      // above the maximum: the default
        { "0.3", 300, 430, 0.5 },    // below the minimum: clamped
        { "-1", 600, 860, 1.0 },
        { "0", 600, 860, 1.0 },
        { "2", 1200, 1720, 2.0 },
    };

    for (const auto& c : cases)
    {
        ScalingFixture f;
        f.root.writeSettings (juce::String (R"({"schema":1,"ui":{"scale":)") + c.stored + "}}");
        auto scaling = f.make();
        EXPECT_TRUE (scaling->hasStoredScaleValue());

        scaling->activate();

        EXPECT_EQ (f.editor.getWidth(), c.width) << c.stored;
        EXPECT_EQ (f.editor.getHeight(), c.height) << c.stored;
        EXPECT_DOUBLE_EQ (scaling->getScale(), c.scale) << c.stored;
        // The constrainer spans 0.5 to 2 times the base, at the base aspect ratio, whatever scale
        // was stored.
        EXPECT_EQ (f.constrainer.getMinimumWidth(), 300);
        EXPECT_EQ (f.constrainer.getMinimumHeight(), 430);
        EXPECT_EQ (f.constrainer.getMaximumWidth(), 1200);
        EXPECT_EQ (f.constrainer.getMaximumHeight(), 1720);
        EXPECT_DOUBLE_EQ (f.constrainer.getFixedAspectRatio(), 600.0 / 860.0);
    }
}

TEST (EditorScaling, FirstSizeFitsTheDisplayAndIsNotSaved)
{
    struct Case { int width, height; double expected; };
    // In both fitted cases the space taken as available is 72 pixels less than the area's height,
    // and the largest preset whose height fits is chosen.
    const Case cases[] {
        { 1920, 1040, 1.0 },   // 860 fits in 968
        { 1366, 728, 0.75 },   // 656 available: 90 % needs 774, 75 % needs 645
        { 1366, 600, 0.5 },    // no preset fits: the minimum
        { 20, 60, 1.0 },       // nothing available at all: the default
    };

    ScalingFixture f;
    auto scaling = f.make();
    EXPECT_FALSE (scaling->hasStoredScaleValue());

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (scaling->chooseInitialScale ({ 0, 0, c.width, c.height }), c.expected) << c.width << "x" << c.height;

    scaling->activate();
    // A scale chosen to fit the display is not dirty, so neither the timer nor destruction writes
    // a settings file.
    EXPECT_FALSE (scaling->isDirty());
    f.now += 1000;
    scaling->timerCallback();
    scaling.reset();
    EXPECT_FALSE (f.root.settingsFile().exists());
}

TEST (EditorScaling, CornerDragIsSavedAfterTheChangesSettle)
{
    ScalingFixture f;
    auto scaling = f.make();
    scaling->activate();

    // the editor's resized() reports a drag of the corner to 900 px width
    f.editor.setSize (900, 1290);
    EXPECT_FALSE (scaling->isInsideSetScale());
    // Mirrors what the editor's resized() does: the new width over the 600 base, capped at 2, so
    // 900 gives 1.5.
    scaling->setScale (juce::jmin (f.editor.getWidth() / 600.0, 2.0));
    EXPECT_DOUBLE_EQ (scaling->getScale(), 1.5);

    // At 249 ms nothing is saved; at 250 ms it is, so a change must rest for 250 ms of clock time
    // first.
    f.now += 249;
    scaling->timerCallback();
    EXPECT_TRUE (f.root.storedValue ("ui", "scale").isVoid());

    f.now += 1;
    scaling->timerCallback();
    EXPECT_DOUBLE_EQ ((double) f.root.storedValue ("ui", "scale"), 1.5);
    EXPECT_FALSE (scaling->isDirty());
    EXPECT_TRUE (scaling->hasStoredScaleValue());
}

TEST (EditorScaling, PresetsAreTickedEnabledAndApplied)
{
    // A minimum of 0.8 disables the 75 % preset.
    ScalingFixture f (0.8);
    f.root.writeSettings (R"({"ui":{"scale":1.15}})");
    auto scaling = f.make();

    // Before activate() presets are ignored.
    scaling->applyPreset (1125);
    EXPECT_EQ (f.editor.getWidth(), 600) << "nothing happens before activation";

    scaling->activate();

    for (auto percent : tavrin::EditorScaling::presetPercents)
    {
        EXPECT_EQ (scaling->isPresetTicked (percent), percent == 115) << percent;
        EXPECT_EQ (scaling->isPresetEnabled (percent), percent >= 80) << percent;
    }

    scaling->applyPreset (1125);
    EXPECT_EQ (f.editor.getWidth(), 750);
    EXPECT_TRUE (scaling->isPresetTicked (125));

    for (auto ignored : { 1075, 999, 1120, 2001, 0 })
    {
        scaling->applyPreset (ignored);
        EXPECT_EQ (f.editor.getWidth(), 750) << ignored;
    }

    // a scale half a logical pixel away from a preset still ticks it
    scaling->setScale (1.25 + 0.4 / 600.0);
    EXPECT_TRUE (scaling->isPresetTicked (125));
}

TEST (EditorScaling, PendingChangeIsSavedAtCloseAndAFailedWriteIsRetried)
{
    ScalingFixture f;
    {
        auto scaling = f.make();
        scaling->activate();
        scaling->applyPreset (1090);
    }
    EXPECT_DOUBLE_EQ ((double) f.root.storedValue ("ui", "scale"), 0.9);

    auto scaling = f.make();
    scaling->activate();
    scaling->applyPreset (1175);
    // 300 ms is past the 250 ms settle time, so the next timerCallback tries to write.
    f.now += 300;

    {
        ReadOnlyFolder readOnly (f.root.settingsFile().getParentDirectory());

        if (! readOnly.isEffective())
            GTEST_SKIP() << "this file system cannot refuse writes";

        scaling->timerCallback();
        // The write fails inside the read-only folder, so the change stays dirty and the stored
        // 0.9 remains.
        EXPECT_TRUE (scaling->isDirty());
        EXPECT_DOUBLE_EQ ((double) f.root.storedValue ("ui", "scale"), 0.9);
    }

    // Once the folder is writable again the same pending change is written.
    scaling->timerCallback();
    EXPECT_FALSE (scaling->isDirty());
    EXPECT_DOUBLE_EQ ((double) f.root.storedValue ("ui", "scale"), 1.75);
}
