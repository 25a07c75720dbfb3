#pragma once

#include "kit/interface/ThemeState.h"
#include "kit/services/SettingsStore.h"

#include <vector>

namespace tavrin
{

/** A maker's product whose settings file sits beside ours. */
struct SiblingProduct
{
    juce::String productId, displayName;
};

/** The theme a product stores: the family whose id equals `theme` exactly (else the first family)
    and the mode "light", "system" or (anything else) dark. */
ThemeSetting parseThemeSetting (const juce::var& themeValue, const juce::var& themeModeValue);

/** The theme stored in the store's "ui" section. Any thread. */
ThemeSetting readThemeSetting (const SettingsStore& store);

/** Stores both theme keys in the "ui" section, keeping its other keys; true when written. Any thread. */
bool writeThemeSetting (const SettingsStore& store, ThemeSetting setting,
                        SettingsStore::WhenUnreadable whenUnreadable = SettingsStore::WhenUnreadable::setAside);

/** The maker's other products that have a settings file under the same folder as ours, in table
    order. A product id that extends a known one with "/suffix" looks for siblings with the same
    suffix. Empty when our own id is not one of the maker's products. */
std::vector<SiblingProduct> findSiblingSettingsFiles (const juce::String& ownProductId, const juce::File& settingsLocationOverride);

namespace theme
{

/** One of the maker's products: its settings folder and its name. */
struct Product
{
    const char* productId;
    const char* displayName;
};

/** The maker's products, in the order siblings are listed. */
const std::array<Product, 8>& productTable();

/** Open theme pickers in this process; while any is open, no attachment polls its settings file,
    so the previewed palette stays until the picker closes. Message thread only. */
int& themePickersOpen();

} // namespace theme
} // namespace tavrin
