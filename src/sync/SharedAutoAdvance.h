#pragma once

#include <functional>

#include <juce_events/juce_events.h>

namespace tavrin
{

/** Shares the Auto-Advance switch and the selected section with every instance of the maker's
    plug-ins, in any process of the user, through one small JSON file.

    Each message carries a change stamp and its writer's source id; a watcher polls the file every
    250 ms and hands a message to its owner only when it is newer than anything it has seen, comes
    from another writer and, when the owner gives section names, was meant for a song with the same
    names. No lock is taken, so a crashed plug-in never blocks the others: the last writer wins, and
    a message lost in a race between two writers is lost silently.

    Message thread only: construct, publish, poll and destroy it there. */
class SharedAutoAdvance : public juce::Timer
{
public:
    /** A parsed message; the default value is what a missing, unreadable or invalid file reads as. */
    struct FileState
    {
        bool valid = false;
        bool autoAdvance = false;
        bool hasSections = false;
        int section = -1;
        juce::int64 changedAtMs = 0;
        juce::String source;
        juce::StringArray sections;
    };

    /** Milliseconds since the epoch; a seam so tests can stamp messages with a clock they control. */
    using Clock = std::function<juce::int64()>;

    /** Files larger than this are treated as unreadable: every instance reads the file four times a
        second, and real messages are a few hundred bytes. */
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    /** Watches the given file; an empty File makes a watcher that neither polls nor writes.
        A message already in the file now is treated as seen and never applied. */
    explicit SharedAutoAdvance (juce::File file, Clock clock = juce::Time::currentTimeMillis);

    /** Stops polling and drops the callbacks. */
    ~SharedAutoAdvance() override;

    /** Writes a message: the Auto-Advance state and, when section >= 0, the selected section.
        Writes nothing without a file, when the file's folder cannot be created, or when a section-name
        provider is installed and gives no names. A failed write is not reported or retried. */
    void publish (bool autoAdvance, int section);

    /** Reads the file and applies a new message through the callbacks. The timer calls it every
        250 ms; tests may call it directly. */
    void poll();

    void timerCallback() override;

    /** Parses a file's text; anything but an object with both `autoAdvance` and `changedAtMs`
        gives an invalid, empty state. */
    static FileState parseAutoAdvanceFile (const juce::String& text);

    /** Every name trimmed at both ends and lower-cased, keeping order and count, so that two songs
        whose names differ only in letter case or surrounding blanks are treated as the same. */
    static juce::StringArray normaliseSectionNames (const juce::StringArray& names);

    /** The song's section names, when the owner wants messages matched against them. */
    std::function<juce::StringArray()> getSectionNames;

    /** Called with an accepted message that names no section. */
    std::function<void (bool autoAdvance)> onAutoAdvance;

    /** Called with an accepted message that names a section (index >= 0). */
    std::function<void (int section, bool autoAdvance)> onAutoAdvanceForSection;

    const juce::File& getFile() const noexcept { return file; }
    const juce::String& getOwnSource() const noexcept { return ownSource; }

    /** The last text seen in the file or written to it. */
    const juce::String& getLastText() const noexcept { return lastText; }

    /** The newest stamp seen in the file or written to it. */
    juce::int64 getLastSeenChangedAtMs() const noexcept { return lastSeenChangedAtMs; }

private:
    juce::String readFileText() const;
    bool writeFileText (const juce::String& text) const;

    const juce::File file;
    const Clock clock;
    const juce::String ownSource;
    juce::String lastText;
    juce::int64 lastSeenChangedAtMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedAutoAdvance)
};

} // namespace tavrin
