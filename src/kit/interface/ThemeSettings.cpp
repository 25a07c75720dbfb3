/*
 * Stores the theme family and mode as two strings in the "ui" section of a settings store, and
 * reads them back with fallbacks for missing or unknown values. findSiblingSettingsFiles finds our
 * own entry in the fixed product table, then lists the other products whose settings files exist
 * under the same location. The process-wide picker counter is kept here as a function-local
 * static.
 */
#include "kit/interface/ThemeSettings.h"

namespace tavrin
{

namespace
{
    const juce::Identifier uiSection { "ui" };
    const juce::Identifier themeKey { "theme" };
    const juce::Identifier themeModeKey { "themeMode" };

    // The inverse of the mode check in parseThemeSetting: any value other than light or system is
    // written as "dark".
    const char* modeText (int mode)
    {
        if (mode == theme::light)
            return "light";

        if (mode == theme::system)
            return "system";

        return "dark";
    }
}

ThemeSetting parseThemeSetting (const juce::var& themeValue, const juce::var& themeModeValue)
{
    ThemeSetting setting;
    // A value that is not a string counts as empty, which matches no family, so the result is
    // family 0 with dark mode.
    const auto familyText = themeValue.isString() ? themeValue.toString() : juce::String();
    const auto modeValue = themeModeValue.isString() ? themeModeValue.toString() : juce::String();

    // The loop does not stop at a match, so an unknown id leaves family 0 in place.
    for (int i = 0; i < theme::numFamilies; ++i)
        if (familyText == theme::families()[(size_t) i].id)
            setting.family = i;

    if (modeValue == "light")
        setting.mode = theme::light;
    else if (modeValue == "system")
        setting.mode = theme::system;
    else
        setting.mode = theme::dark;

    return setting;
}

ThemeSetting readThemeSetting (const SettingsStore& store)
{
    return parseThemeSetting (store.getValue (uiSection, themeKey), store.getValue (uiSection, themeModeKey));
}

bool writeThemeSetting (const SettingsStore& store, ThemeSetting setting, SettingsStore::WhenUnreadable whenUnreadable)
{
    // An out-of-range family is clamped before its id is written; for example, 12 stores the last
    // family.
    const juce::String family (theme::families()[(size_t) juce::jlimit (0, theme::numFamilies - 1, setting.family)].id);

    // Only the two theme keys are set; the other keys in the section are left as they were.
    return store.modifySettingsSection (uiSection, [&] (juce::DynamicObject& ui)
    {
        ui.setProperty (themeKey, family);
        ui.setProperty (themeModeKey, modeText (setting.mode));
    }, whenUnreadable);
}

std::vector<SiblingProduct> findSiblingSettingsFiles (const juce::String& ownProductId, const juce::File& settingsLocationOverride)
{
    const auto& table = theme::productTable();
    auto matched = false;
    juce::String suffix;

    for (const auto& product : table)
    {
        const juce::String id (product.productId);

        // Matches our id exactly or as a known id followed by "/". The suffix is the rest of our
        // id, so "X/beta" gives "/beta" and an exact match gives an empty suffix.
        if (ownProductId == id || ownProductId.startsWith (id + "/"))
        {
            matched = true;
            suffix = ownProductId.substring (id.length());
        }
    }

    std::vector<SiblingProduct> siblings;

    if (! matched)
        return siblings;

    for (const auto& product : table)
    {
        // Each product gets the same suffix. Our own id is skipped, and a product is listed only
        // when its settings file exists.
        const auto candidate = juce::String (product.productId) + suffix;

        if (candidate != ownProductId
            && SettingsStore (candidate, settingsLocationOverride).settingsFileFor().existsAsFile())
            siblings.push_back ({ candidate, product.displayName });
    }

    return siblings;
}

namespace theme
{

const std::array<Product, 8>& productTable()
{
    // Built once on first call and returned by reference.
    static const std::array<Product, 8> table { {
        { "TAVRIN/Veltrane", "Veltrane" },
        { "TAVRIN/Zomas", "Zomas" },
        { "TAVRIN/MurelP", "Murel-P" },
        { "TAVRIN/Senka", "Senka" },
        { "TAVRIN/Ostral", "Ostral" },
        { "TAVRIN/Pelvan", "Pelvan" },
        { "TAVRIN/MurelM", "Murel-M" },
        { "TAVRIN/Norvaine", "Norvaine" },
    } };

    return table;
}

int& themePickersOpen()
{
    // A function-local static shared by every picker in the process.
    static int count = 0;
    return count;
}

} // namespace theme
} // namespace tavrin
