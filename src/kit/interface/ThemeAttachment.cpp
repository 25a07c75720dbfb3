/*
 * Keeps one editor in step with the shared theme: a 250 ms timer and mouse entries call
 * pollThemeSettings, which applies the stored setting only when it differs, and each theme change
 * lands in themeChanged, which recolours the default look-and-feel and refreshes the editor.
 */
#include "kit/interface/ThemeAttachment.h"

#include "kit/interface/LookAndFeelColours.h"

namespace tavrin
{

ThemeAttachment::ThemeAttachment (juce::Component& editorToServe, const juce::String& productId,
                                  const juce::File& settingsLocationOverride)
    : editor (editorToServe), store (productId, settingsLocationOverride)
{
    theme::setTheme (readThemeSetting (store), theme::systemDarkModeActive());
    applyThemeToLookAndFeel (juce::LookAndFeel::getDefaultLookAndFeel());

    theme::addListener (this);
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
    store.readSettingsText (lastSeenText);
    // With true, events from the editor's children arrive too, so entering any of them triggers a
    // poll.
    editor.addMouseListener (this, true);
    startTimer (250);
}

ThemeAttachment::~ThemeAttachment()
{
    stopTimer();
    editor.removeMouseListener (this);
    juce::Desktop::getInstance().removeDarkModeSettingListener (this);
    theme::removeListener (this);
    onThemeChanged = nullptr;
}

void ThemeAttachment::pollThemeSettings()
{
    // A theme tried in an open picker is not saved yet; a poll would put the stored one back.
    if (theme::themePickersOpen() > 0)
        return;

    // Read strictly, as the store reads it: another product's bytes that the store refuses set no theme.
    juce::var root;

    if (! store.pollSettings (lastSeenText, root))
        return;

    const auto ui = root.getProperty ("ui", {});
    const auto setting = parseThemeSetting (ui.getProperty ("theme", {}), ui.getProperty ("themeMode", {}));

    // After themeChanged clears lastSeenText the file is read again; when it holds the current
    // setting, setTheme is not called.
    if (setting != currentTheme().setting())
        theme::setTheme (setting, theme::systemDarkModeActive());
}

void ThemeAttachment::themeChanged()
{
    // The next poll re-reads the file, so a palette the file does not hold is put right.
    lastSeenText = {};
    applyThemeToLookAndFeel (juce::LookAndFeel::getDefaultLookAndFeel());

    if (onThemeChanged)
        onThemeChanged();

    editor.sendLookAndFeelChange();
    editor.repaint();
}

void ThemeAttachment::darkModeSettingChanged()
{
    theme::setTheme (currentTheme().setting(), theme::systemDarkModeActive());
}

void ThemeAttachment::timerCallback()
{
    pollThemeSettings();
}

void ThemeAttachment::mouseEnter (const juce::MouseEvent&)
{
    pollThemeSettings();
}

} // namespace tavrin
