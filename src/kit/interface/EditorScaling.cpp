/*
 * Holds the editor's scale and saves it through SettingsStore under "ui"/"scale". The constructor
 * only reads the saved value, and activate() must run before setScale does anything. Each applied
 * scale resizes the editor, sets dirty and stamps the clock. The timer polls every 250 ms and
 * writes once that long has passed since the last change, and the destructor writes anything still
 * pending. A first size chosen by applyInitialScale is left unsaved.
 */
#include "kit/interface/EditorScaling.h"

#include <cmath>

namespace tavrin
{

const juce::Identifier EditorScaling::uiSection { "ui" };
const juce::Identifier EditorScaling::scaleKey { "scale" };

namespace
{
    constexpr int saveDelayMs = 250;

    int roundedSize (double size)
    {
        // nearbyint rounds halves to even in the default rounding mode
        return juce::jmax (1, (int) std::nearbyint (size));
    }
}

EditorScaling::EditorScaling (juce::Component& editorToScale, juce::ComponentBoundsConstrainer& editorConstrainer,
                              const juce::String& productFolder, Config configToUse, const juce::File& settingsRoot)
    : editor (editorToScale),
      constrainer (editorConstrainer),
      settings (productFolder, settingsRoot),
      config (std::move (configToUse))
{
    scale = settings.getDouble (uiSection, scaleKey, config.defaultScale);
    // Tells a saved value apart from the default that getDouble returns when the key is missing.
    hasStoredScale = ! settings.getValue (uiSection, scaleKey).isVoid();
}

EditorScaling::~EditorScaling()
{
    stopTimer();
    saveScaleSettings();
}

void EditorScaling::activate()
{
    active = true;
    constrainer.setFixedAspectRatio ((double) config.baseWidth / (double) config.baseHeight);

    if (hasStoredScale)
        setScale (scale);
    else
        applyInitialScale();

    startTimer (saveDelayMs);
}

void EditorScaling::setScale (double newScale)
{
    if (! active)
        return;

    // The flag is put back to its previous value when the guard leaves scope, including on an
    // early return.
    const juce::ScopedValueSetter<bool> guard (insideSetScale, true);

    // Non-finite, non-positive or above-maximum values fall back to the default, while values
    // below the minimum are clamped up; e.g. 3.0 becomes 1.0 and 0.3 becomes 0.5.
    if (! std::isfinite (newScale) || newScale <= 0.0 || newScale > config.maximumScale)
        newScale = config.defaultScale;

    scale = juce::jlimit (config.minimumScale, config.maximumScale, newScale);

    // With the default config this is 300 x 430 up to 1200 x 1720.
    constrainer.setSizeLimits (roundedSize (config.baseWidth * config.minimumScale),
                               roundedSize (config.baseHeight * config.minimumScale),
                               roundedSize (config.baseWidth * config.maximumScale),
                               roundedSize (config.baseHeight * config.maximumScale));

    editor.setSize (roundedSize (config.baseWidth * scale), roundedSize (config.baseHeight * scale));
    // The scale is recomputed from the width the editor took, so it matches whole pixels; e.g.
    // 1.15 gives 690 x 989 and reads back as exactly 1.15.
    scale = (double) editor.getWidth() / (double) config.baseWidth;

    dirty = true;
    lastChangeMs = config.millisecondClock();
}

double EditorScaling::chooseInitialScale (juce::Rectangle<int> displayUserArea) const
{
    // Leaves 32 px of width and 72 px of height of the display's user area around the window.
    const auto availableWidth = displayUserArea.getWidth() - 32;
    const auto availableHeight = displayUserArea.getHeight() - 72;
    const auto start = juce::jlimit (config.minimumScale, config.maximumScale, config.defaultScale);

    const auto fits = [&] (double s)
    {
        return config.baseWidth * s <= availableWidth && config.baseHeight * s <= availableHeight;
    };

    if (availableWidth <= 0 || availableHeight <= 0 || fits (start))
        return start;

    // Presets are walked largest first, so the first one below start that fits is the largest.
    // E.g. a 1280 x 800 area leaves 1248 x 728: 1.0 (860) and 0.9 (774) fail on height, and 0.75
    // (450 x 645) is chosen.
    for (auto it = presetPercents.rbegin(); it != presetPercents.rend(); ++it)
    {
        const auto s = *it / 100.0;

        if (s < start && s >= config.minimumScale && s <= config.maximumScale && fits (s))
            return s;
    }

    return config.minimumScale;
}

void EditorScaling::applyInitialScale()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display* display = nullptr;

    // Uses the display under the editor when it is on screen, else the one under the mouse, and
    // the primary display when neither is found.
    if (editor.isOnDesktop() || editor.isShowing())
        display = displays.getDisplayForPoint (editor.getScreenPosition());
    else
        display = displays.getDisplayForPoint (juce::Desktop::getMousePosition());

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    setScale (chooseInitialScale (display != nullptr ? display->userArea : juce::Rectangle<int>()));
    // Cleared so the fitted first size is not written; only a later user change gets saved.
    dirty = false;
}

void EditorScaling::applyPreset (int menuResult)
{
    // At most one preset can match a given id, so the loop applies at most one scale.
    for (auto percent : presetPercents)
        if (menuResult == presetIdBase + percent && isPresetEnabled (percent))
            setScale (percent / 100.0);
}

bool EditorScaling::isPresetEnabled (int percent) const
{
    const auto s = percent / 100.0;
    return s >= config.minimumScale && s <= config.maximumScale;
}

bool EditorScaling::isPresetTicked (int percent) const
{
    // The tolerance is half a logical pixel of width: 0.5 / 600 is about 0.00083 with the default
    // config, plus a tiny epsilon against rounding.
    return std::abs (scale - percent / 100.0) <= 0.5 / config.baseWidth + 0.000000001;
}

void EditorScaling::saveScaleSettings()
{
    // An instance that was never activated never writes.
    if (! dirty || ! active)
        return;

    // When the write fails, dirty stays set, so the next timer tick tries again.
    if (settings.updateSettingsSection (uiSection, scaleKey, scale))
    {
        dirty = false;
        hasStoredScale = true;
    }
}

void EditorScaling::timerCallback()
{
    // Unsigned subtraction keeps the elapsed time right even when the millisecond counter wraps.
    if (config.millisecondClock() - lastChangeMs >= (juce::uint32) saveDelayMs)
        saveScaleSettings();
}

} // namespace tavrin
