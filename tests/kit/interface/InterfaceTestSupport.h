#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A fresh temporary folder that stands in for the application-data folder of the settings. */
class TempSettingsRoot
{
public:
    TempSettingsRoot()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kit-interface-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }

    ~TempSettingsRoot() { root.deleteRecursively(); }

    const juce::File& get() const noexcept { return root; }

    /** The product's settings file under this root. */
    juce::File settingsFile (const juce::String& folder = "TAVRIN/Veltrane") const
    {
        return root.getChildFile (folder).getChildFile ("settings.json");
    }

    /** The stored value of one key, or void. */
    juce::var storedValue (const juce::String& section, const juce::String& key) const
    {
        return juce::JSON::parse (settingsFile().loadFileAsString()).getProperty (section, {}).getProperty (key, {});
    }

    /** Writes a settings file by hand, as another instance would have left it. */
    void writeSettings (const juce::String& json) const
    {
        settingsFile().getParentDirectory().createDirectory();
        settingsFile().replaceWithText (json);
    }

private:
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (TempSettingsRoot)
};

/** Paints a component into an ARGB image of its own size. */
inline juce::Image paintToImage (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** True when the two colours differ by at most `tolerance` in every channel. */
inline bool coloursClose (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
