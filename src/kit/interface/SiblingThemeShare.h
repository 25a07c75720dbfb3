#pragma once

#include "kit/interface/ThemeSettings.h"

namespace tavrin
{

/** Shows the themes a user tries in the theme picker in the maker's other plug-ins too, by writing
    each tried theme into their settings files (their own attachments pick it up), and puts their
    own choices back when the user turns sharing off or cancels.
    Only the known products' files under the maker's folder are touched, through the settings
    store; a failed write is ignored. Message thread only. */
class SiblingThemeShare
{
public:
    /** Remembers each sibling's current theme; sharing starts on. */
    SiblingThemeShare (std::vector<SiblingProduct> siblings, const juce::File& settingsLocationOverride);

    const std::vector<SiblingProduct>& getSiblings() const { return siblings; }
    bool isEmpty() const { return siblings.empty(); }

    bool isEnabled() const { return enabled; }

    /** Turns sharing on (and shows the current selection) or off (and restores the siblings). */
    void setEnabled (bool shouldShare, ThemeSetting selection);

    /** Writes the selection to every sibling while sharing is on, once per selection. */
    void preview (ThemeSetting selection);

    /** Gives every sibling back the theme it had when this share began, if anything was written. */
    void restore();

private:
    SettingsStore storeFor (const SiblingProduct& sibling) const;

    std::vector<SiblingProduct> siblings;
    juce::File settingsLocationOverride;
    std::vector<ThemeSetting> originals;
    bool enabled = true;
    bool previewed = false;
    ThemeSetting lastPreviewed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SiblingThemeShare)
};

} // namespace tavrin
