/*
 * Writes a theme selection into other products' settings files while sharing is on, and writes
 * back the themes they had at construction when sharing ends. The constructor fills `originals`
 * index-matched to `siblings`. preview skips a selection it has just written, and restore does
 * nothing until a preview has written.
 */
#include "kit/interface/SiblingThemeShare.h"

namespace tavrin
{

namespace
{
    // Another product's file that cannot be read stays exactly as it is: that product decides about it.
    constexpr auto leaveUnreadableAlone = SettingsStore::WhenUnreadable::leaveAlone;
}

SiblingThemeShare::SiblingThemeShare (std::vector<SiblingProduct> siblingsToShareWith, const juce::File& overrideFolder)
    : siblings (std::move (siblingsToShareWith)), settingsLocationOverride (overrideFolder)
{
    for (const auto& sibling : siblings)
        originals.push_back (readThemeSetting (storeFor (sibling)));
}

void SiblingThemeShare::setEnabled (bool shouldShare, ThemeSetting selection)
{
    enabled = shouldShare;

    if (enabled)
        preview (selection);
    else
        restore();
}

void SiblingThemeShare::preview (ThemeSetting selection)
{
    // Off, or with no siblings, nothing is written; repeating the last selection writes nothing
    // either.
    if (! enabled || siblings.empty() || (previewed && selection == lastPreviewed))
        return;

    for (const auto& sibling : siblings)
        writeThemeSetting (storeFor (sibling), selection, leaveUnreadableAlone);

    previewed = true;
    lastPreviewed = selection;
}

void SiblingThemeShare::restore()
{
    if (! previewed)
        return;

    // originals[i] belongs to siblings[i]; both were filled in one pass at construction.
    for (size_t i = 0; i < siblings.size(); ++i)
        writeThemeSetting (storeFor (siblings[i]), originals[i], leaveUnreadableAlone);

    previewed = false;
}

SettingsStore SiblingThemeShare::storeFor (const SiblingProduct& sibling) const
{
    return SettingsStore (sibling.productId, settingsLocationOverride);
}

} // namespace tavrin
