#include "kit/interface/ThemeAttachment.h"

#include "kit/interface/LookAndFeelColours.h"

namespace tavrin
{

namespace
{
    /** The file's text, empty when it is missing; false when it cannot be read or is too large to
        be ours (every editor reads it four times a second). */
    bool readSettingsText (const juce::File& file, juce::String& text)
    {
        text = {};

        if (! file.exists())
            return true;

        if (! file.existsAsFile() || file.getSize() > SettingsStore::maxFileBytes)
            return false;

        juce::FileInputStream in (file);

        if (in.failedToOpen())
            return false;

        text = in.readEntireStreamAsString();
        return true;
    }
}

ThemeAttachment::ThemeAttachment (juce::Component& editorToServe, const juce::String& productId,
                                  const juce::File& settingsLocationOverride)
    : editor (editorToServe), store (productId, settingsLocationOverride)
{
    theme::setTheme (readThemeSetting (store), theme::systemDarkModeActive());
    applyThemeToLookAndFeel (juce::LookAndFeel::getDefaultLookAndFeel());

    theme::addListener (this);
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
    readSettingsText (store.settingsFileFor(), lastSeenText);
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
    if (theme::themePickersOpen() > 0)
        return;

    juce::String text;

    if (! readSettingsText (store.settingsFileFor(), text) || text == lastSeenText)
        return;

    juce::var root;

    // A half-written or foreign file is tried again on the next tick.
    if (SettingsStore::parseSettings (text.toRawUTF8(), text.getNumBytesAsUTF8(), root).failed())
        return;

    lastSeenText = text;
    const auto ui = root.getProperty ("ui", {});
    const auto setting = parseThemeSetting (ui.getProperty ("theme", {}), ui.getProperty ("themeMode", {}));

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
