#pragma once

#include "kit/interface/ThemeState.h"
#include "kit/services/SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** Owns the product's settings store that the chosen theme is saved in. The button itself is kept
    hidden by the editor; the theme button's picker saves through it. Message thread only. */
class ThemeMenu : public juce::TextButton,
                  public theme::Listener
{
public:
    /** A non-empty override takes the place of the user's application-data folder. */
    ThemeMenu (const juce::String& productId, const juce::File& settingsLocationOverride = {});
    ~ThemeMenu() override;

    const SettingsStore& getSettingsStore() const { return store; }
    const juce::String& getProductId() const { return productId; }
    const juce::File& getSettingsLocationOverride() const { return settingsLocationOverride; }

    void themeChanged() override;

private:
    juce::String productId;
    juce::File settingsLocationOverride;
    SettingsStore store;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemeMenu)
};

} // namespace tavrin
