#pragma once

#include "kit/interface/ThemePalettes.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace tavrin
{
namespace theme
{

/** Implemented by every component that re-colours itself when the palette changes.
    Register with theme::addListener in the constructor and theme::removeListener in the destructor. */
class Listener
{
public:
    virtual ~Listener() = default;

    /** Called on the message thread after the palette changed. */
    virtual void themeChanged() = 0;
};

/** The theme's listeners, called in the order they were added.
    A listener removed during a round is skipped; one added during a round waits for the next.
    (JUCE 7's ListenerList calls the newest listener first, so it cannot serve here.) Message thread only. */
class ListenerList
{
public:
    void add (Listener* listener);
    void remove (Listener* listener);
    bool contains (Listener* listener) const;
    int size() const { return (int) items.size(); }
    void call (const std::function<void (Listener&)>& callback);

private:
    std::vector<Listener*> items;
};

} // namespace theme

/** A family and a mode: what the settings store holds and theme::setTheme takes. */
struct ThemeSetting
{
    int family = 0;
    int mode = theme::dark;

    bool operator== (const ThemeSetting& other) const { return family == other.family && mode == other.mode; }
    bool operator!= (const ThemeSetting& other) const { return ! operator== (other); }
};

/** The one process-wide theme every component of the plug-in paints from, so a change made in
    one editor re-colours every open editor of this plug-in in the process.
    Message thread only; nothing guards the colours. */
struct ThemeState
{
    /** The current palette's colours by theme::ColourSlot. */
    std::array<juce::Colour, theme::numColourSlots> colours;
    bool isDark = true;
    /** The family index last set, clamped to the family table. */
    int family = 0;
    /** The theme::Mode last set. */
    int mode = theme::dark;
    int paletteIndex = 0;
    int accentSlot = theme::mauve;
    juce::Colour accentColour;
    theme::ListenerList listeners;

    /** The current colour of a role. */
    juce::Colour colour (theme::ColourSlot slot) const { return colours[(size_t) slot]; }

    /** The current palette's table entry (its id and display name). */
    const theme::Palette& palette() const { return theme::palettes()[(size_t) paletteIndex]; }

    /** The family and mode last set. */
    ThemeSetting setting() const { return { family, mode }; }
};

/** The process-wide theme, built on first use in Catppuccin Mocha (thread-safe first construction). */
ThemeState& currentTheme();

/** The current colour of a role: the one place components read a theme colour. Message thread only. */
inline juce::Colour themeColour (theme::ColourSlot slot) { return currentTheme().colour (slot); }

/** True while the palette belongs to one of the families that imitate an operating system. */
bool isPlatformTheme();

namespace theme
{

/** Stores the family (clamped) and mode and switches to the palette they select, where the system
    mode follows `systemIsDark`. Calls every listener when the palette changed; returns whether it did.
    Message thread only. */
bool setTheme (ThemeSetting setting, bool systemIsDark);

/** Adds a listener (null and repeats are ignored). Message thread only. */
void addListener (Listener* listener);

/** Removes a listener if present. Message thread only. */
void removeListener (Listener* listener);

/** True when the current palette's id begins with one of the prefixes (a palette family such as
    "rose-pine" or "gruvbox"), or, for an exact test, equals one of the ids. The one place that tells
    palettes apart by their ids. Message thread only. */
bool currentPaletteIdStartsWith (std::initializer_list<const char*> prefixes);

/** True when the current palette's id is exactly this one ("catppuccin-mocha"). */
bool currentPaletteIs (const char* id);

/** The operating system's dark-mode setting as JUCE's desktop reports it, unless a source is set. */
bool systemDarkModeActive();

/** Replaces where systemDarkModeActive reads from (tests); an empty function restores the desktop. */
void setSystemDarkModeSource (std::function<bool()> source);

} // namespace theme
} // namespace tavrin
