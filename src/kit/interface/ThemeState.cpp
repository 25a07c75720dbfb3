/*
 * Holds one theme state for the process, built from palette 0 on first use. setTheme turns a
 * family and mode into a palette index (2f for dark, 2f + 1 for light), copies that palette's
 * colours, and calls the listeners only when the index changes. The listener list keeps insertion
 * order and takes a snapshot for each round. Dark-mode queries go to an optional replaceable
 * function before they fall back to the JUCE desktop.
 */
#include "kit/interface/ThemeState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace tavrin
{
namespace theme
{

void ListenerList::add (Listener* listener)
{
    // Null pointers and listeners that are already present are ignored, so each listener is called
    // at most once per round.
    if (listener != nullptr && ! contains (listener))
        items.push_back (listener);
}

void ListenerList::remove (Listener* listener)
{
    // Removes every copy of the pointer; a pointer that is not present changes nothing.
    items.erase (std::remove (items.begin(), items.end(), listener), items.end());
}

bool ListenerList::contains (Listener* listener) const
{
    return std::find (items.begin(), items.end(), listener) != items.end();
}

void ListenerList::call (const std::function<void (Listener&)>& callback)
{
    // A snapshot fixes who is called this round; the live list says who is still there.
    const auto round = items;

    for (auto* listener : round)
        if (contains (listener))
            callback (*listener);
}

// The accent is read from accentSlot when a palette is loaded, so a changed accentSlot only shows
// after the next load.
static void loadPalette (ThemeState& state, int index)
{
    const auto& palette = palettes()[(size_t) index];

    state.paletteIndex = index;
    state.isDark = palette.isDark != 0;

    for (size_t i = 0; i < state.colours.size(); ++i)
        state.colours[i] = juce::Colour (palette.colours[i]);

    state.accentColour = state.colours[(size_t) state.accentSlot];
}

static std::function<bool()>& darkModeSource()
{
    // Empty until setSystemDarkModeSource stores a function.
    static std::function<bool()> source;
    return source;
}

} // namespace theme

ThemeState& currentTheme()
{
    // The lambda runs once, so palette 0 is loaded before the first caller sees the state.
    static ThemeState state = []
    {
        ThemeState initial;
        theme::loadPalette (initial, 0);
        return initial;
    }();

    return state;
}

bool isPlatformTheme()
{
    return theme::currentPaletteIdStartsWith ({ "cupertino", "redmond" });
}

namespace theme
{

bool setTheme (ThemeSetting setting, bool systemIsDark)
{
    auto& state = currentTheme();
    // Family and mode are stored even when the palette stays the same, so setting() always reports
    // the last request.
    state.family = juce::jlimit (0, numFamilies - 1, setting.family);
    state.mode = setting.mode;

    // System mode follows the argument. For example, family 3 in light mode gives index 7; in
    // system mode on a dark system it gives 6.
    const auto dark = setting.mode == system ? systemIsDark : setting.mode == theme::dark;
    const auto index = state.family * 2 + (dark ? 0 : 1);

    // When the index is unchanged, no colours are copied and no listeners are called.
    if (index == state.paletteIndex)
        return false;

    loadPalette (state, index);
    state.listeners.call ([] (Listener& l) { l.themeChanged(); });
    return true;
}

void addListener (Listener* listener)
{
    currentTheme().listeners.add (listener);
}

void removeListener (Listener* listener)
{
    currentTheme().listeners.remove (listener);
}

bool currentPaletteIdStartsWith (std::initializer_list<const char*> prefixes)
{
    const juce::String id (currentTheme().palette().id);
    return std::any_of (prefixes.begin(), prefixes.end(), [&id] (const char* prefix) { return id.startsWith (prefix); });
}

bool currentPaletteIs (const char* id)
{
    return juce::String (currentTheme().palette().id) == id;
}

bool systemDarkModeActive()
{
    // A non-empty source takes precedence over the desktop.
    if (auto& source = darkModeSource())
        return source();

    return juce::Desktop::getInstance().isDarkModeActive();
}

void setSystemDarkModeSource (std::function<bool()> source)
{
    darkModeSource() = std::move (source);
}

} // namespace theme
} // namespace tavrin
