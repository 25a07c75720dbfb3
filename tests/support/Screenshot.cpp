/*
 * Resolves the screenshot folder from VELTRANE_SCREENSHOT_DIR or the temp folder, and writes a
 * component snapshot there as PNG, returning an empty File on any failure.
 */
#include "support/Screenshot.h"

juce::File screenshotFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("VELTRANE_SCREENSHOT_DIR", {});
    if (configured.isNotEmpty())
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("screenshots");
}

juce::File savePng (juce::Component& component, const juce::String& name, float scale)
{
    auto file = screenshotFolder().getChildFile (name + ".png");
    if (! file.getParentDirectory().createDirectory())
        return {};

    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return {};

    // FileOutputStream appends to an existing file, so rewinding and truncating keeps an older,
    // larger picture's bytes out.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out) ? file : juce::File();
}
