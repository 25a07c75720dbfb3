#pragma once

#include "processor/playback/TransportSnapshot.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/*  The status line and the playhead as pure functions: the recommended tempo text, the compile-state text
    with its colour class, the transient-message deadline and the playhead position read from a transport
    snapshot. The editor's tick feeds them the processor's values and its clock. Pure; any thread. */

/** The colour a status text is drawn in. */
enum class StatusColour
{
    ok,
    warning,
    error,
    info,
    neutral
};

/** One status line: its text and colour class. */
struct StatusLine
{
    juce::String text;
    StatusColour colour = StatusColour::neutral;

    bool operator== (const StatusLine& other) const { return text == other.text && colour == other.colour; }
};

/** How long a transient status text holds the line. */
constexpr juce::uint32 statusHoldMs = 2000;

/** The tempo numbers in a recommended-tempo text ("90 - 110 BPM" gives 90 and 110). A run of digits too
    long for an int saturates at the largest int rather than wrapping. */
std::vector<int> parseBpmValues (const juce::String& text);

/** "120", "90-110", or the fallback when the text holds no tempo. */
juce::String formatBpmRange (const juce::String& text, const juce::String& fallback);

/** True while a transient text set with this deadline still holds at `now`. The millisecond counter
    wraps after 49.7 days; comparing the signed difference keeps the hold right across the wrap. */
bool statusHeld (juce::uint32 deadline, juce::uint32 now) noexcept;

/** What the processor reports about the edited section, for the compile-state text. */
struct CompileState
{
    bool generationPending = false;
    int status = 0;                 // the processor's compile status: 2 warnings, 3 last valid result in use
    juce::StringArray errors;
    bool noteSounding = false;
    bool updateAvailable = false;
};

/** The compile-state text the tick writes; none when the update notice takes the line. */
std::optional<StatusLine> compileStatusLine (const CompileState& state);

/** The update notice's status text. */
juce::String updateNoticeText (const juce::String& latestVersion);

/** The playhead in bars of the section on view, or -1 when there is none: `read` says whether the snapshot
    could be read, `nowMs` is the high-resolution millisecond clock. */
double playheadBars (bool read, const TransportSnapshot::Values& values, int selectedSection, double nowMs) noexcept;
