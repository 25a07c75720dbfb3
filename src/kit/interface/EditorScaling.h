#pragma once

#include "kit/services/SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace tavrin
{

/** Keeps the editor's scale: the editor is laid out at one logical size and shown at a user-chosen
    scale. It restores the saved scale, fits a first-time window to the screen, applies the display
    menu's size presets, follows the user's drag of the window corner and saves the scale 250 ms after
    the last change (and once more at destruction). The button itself stays hidden in this editor.
    Message thread only; the editor and its constrainer outlive it. */
class EditorScaling : public juce::TextButton,
                      private juce::Timer
{
public:
    struct Config
    {
        int baseWidth = 600;
        int baseHeight = 860;
        double minimumScale = 0.5;
        double maximumScale = 2.0;
        double defaultScale = 1.0;

        /** Millisecond tick used to time the save; tests replace it. */
        std::function<juce::uint32()> millisecondClock = [] { return juce::Time::getMillisecondCounter(); };
    };

    /** Size presets in percent, in menu order. */
    static constexpr std::array<int, 8> presetPercents { 75, 90, 100, 115, 125, 150, 175, 200 };

    /** Menu item id of a preset: this base plus the percent. */
    static constexpr int presetIdBase = 1000;

    /** Reads the saved "ui"/"scale" of the product folder's settings (`settingsRoot` replaces the
        application-data folder when not empty). Nothing is applied until activate(). */
    EditorScaling (juce::Component& editor, juce::ComponentBoundsConstrainer& constrainer,
                   const juce::String& productFolder, Config config, const juce::File& settingsRoot = {});

    /** Saves a pending change before going. */
    ~EditorScaling() override;

    /** Called at the end of the editor's constructor: fixes the aspect ratio, applies the saved scale
        or fits a first size to the screen, and starts the save timer. */
    void activate();

    /** Applies a scale (an invalid one becomes the default, then it is clamped to the limits) by
        resizing the editor, and marks it for saving. Does nothing before activate(). */
    void setScale (double newScale);

    /** Picks a first size that fits the display showing the editor; it is not saved. */
    void applyInitialScale();

    /** The first scale for a display whose user area is given: the default when it fits, else the
        largest smaller preset that fits, else the minimum. */
    double chooseInitialScale (juce::Rectangle<int> displayUserArea) const;

    /** Applies a display menu result when it is a preset within the limits; other results do nothing. */
    void applyPreset (int menuResult);

    /** True when the preset is the current scale (within half a logical pixel of width). */
    bool isPresetTicked (int percent) const;

    /** True when the preset lies within the scale limits. */
    bool isPresetEnabled (int percent) const;

    /** Writes a pending change to the settings; a failed write is retried at the next tick. */
    void saveScaleSettings();

    /** Saves once 250 ms have passed since the last change. */
    void timerCallback() override;

    double getScale() const noexcept { return scale; }
    bool isActive() const noexcept { return active; }
    bool isDirty() const noexcept { return dirty; }
    bool hasStoredScaleValue() const noexcept { return hasStoredScale; }

    /** True while setScale resizes the editor, so the editor's resized() can tell its own size
        changes from a drag of the window corner. */
    bool isInsideSetScale() const noexcept { return insideSetScale; }

    static const juce::Identifier uiSection;
    static const juce::Identifier scaleKey;

private:
    juce::Component& editor;
    juce::ComponentBoundsConstrainer& constrainer;
    SettingsStore settings;
    Config config;
    double scale = 1.0;
    bool active = false;
    bool insideSetScale = false;
    bool dirty = false;
    bool hasStoredScale = false;
    juce::uint32 lastChangeMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorScaling)
};

} // namespace tavrin
