#pragma once

#include "kit/interface/ThemeSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** Binds an editor to the shared theme: applies the product's stored theme when the editor opens,
    follows the operating system's dark mode for the "system" mode, and re-applies the stored theme
    whenever the settings file changes (polled every 250 ms and whenever the mouse enters the
    editor), so a theme chosen in another of the maker's plug-ins shows up here live.
    Polling pauses while any theme picker of this plug-in is open. Message thread only; the editor
    owns it as its first member, so it outlives the editor's components. */
class ThemeAttachment : public theme::Listener,
                        public juce::DarkModeSettingListener,
                        private juce::Timer,
                        private juce::MouseListener
{
public:
    /** Applies the stored theme at once and starts watching. A non-empty override takes the place
        of the user's application-data folder. */
    ThemeAttachment (juce::Component& editor, const juce::String& productId, const juce::File& settingsLocationOverride = {});
    ~ThemeAttachment() override;

    /** Called after every palette change, after the default look-and-feel was re-coloured. */
    std::function<void()> onThemeChanged;

    /** Re-reads the settings file and applies its theme if the file changed. */
    void pollThemeSettings();

    /** The product's settings store. */
    const SettingsStore& getSettingsStore() const { return store; }

    void themeChanged() override;
    void darkModeSettingChanged() override;

    /** Runs one poll, as the timer does. */
    void timerCallback() override;

private:
    void mouseEnter (const juce::MouseEvent&) override;

    juce::Component& editor;
    SettingsStore store;
    juce::String lastSeenText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeAttachment)
};

} // namespace tavrin
