#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tavrin
{

/** One product's settings: a JSON object of sections in "settings.json" in the product's folder
    under the user's application-data folder.

    The file is shared by every instance of the product in every process, and the maker's other
    plug-ins read and write it by the same rules, so its place, its format and the name of its lock
    are fixed. The store is a small value that names the file and holds nothing open: every operation
    reads the whole file, every change rewrites it whole through a temporary file, under one lock for
    the whole module and then a named inter-process lock derived from the file's path.

    A file that exists but cannot be read (larger than maxFileBytes, not strict JSON, nested deeper than
    the reader goes, not an object) reads as empty, and is never written over: the first change moves
    it aside as "settings.json.unreadable-<stamp>" (the newest keptUnreadableFiles stay) and logs that.

    Any thread may call it (never the audio thread). Nested calls from a modify callback on the same
    thread are allowed: both locks are re-entrant for the thread that holds them. */
class SettingsStore
{
public:
    /** What a read of the settings file found. */
    enum class FileState
    {
        missing,      ///< no file, or an empty one: nothing to lose
        readable,     ///< a JSON object
        unreadable    ///< it exists, but is too large, unreadable, not strict JSON or not an object
    };

    /** What a change does when the file exists but could not be read. */
    enum class WhenUnreadable
    {
        setAside,     ///< move the file aside (see the class comment), then write the change
        leaveAlone    ///< write nothing unless the file was read: for files that belong to another product
    };

    /** `folder` is the product folder relative to the application-data folder, parts separated by
        "/" or "\" (e.g. "TAVRIN/Veltrane"); an empty folder disables the store. A non-empty
        `rootOverride` takes the place of the application-data folder. */
    explicit SettingsStore (const juce::String& folder, const juce::File& rootOverride = {});

    /** The product folder's "settings.json" (an empty File when the store is disabled). */
    juce::File settingsFileFor() const;

    /** A fresh copy of the section's object, or void when it is missing or not an object. */
    juce::var readSettingsSection (const juce::Identifier& section) const;

    /** The key's value in the section, or void. */
    juce::var getValue (const juce::Identifier& section, const juce::Identifier& key) const;

    /** The key's value when it is a stored number (int, 64-bit int or double), else the default. */
    double getDouble (const juce::Identifier& section, const juce::Identifier& key, double defaultValue) const;

    /** Sets one key of a section (making the section an object when it is not). True when written. */
    bool updateSettingsSection (const juce::Identifier& section, const juce::Identifier& key, const juce::var& value) const;

    /** Replaces a section whole; false without touching the file unless `object` is a JSON object. */
    bool replaceSettingsSection (const juce::Identifier& section, const juce::var& object) const;

    /** Lets the callback change the section's object in place under both locks, then writes it.
        False (and no lock taken) for an empty callback; false without writing if the callback throws,
        or when `whenUnreadable` is leaveAlone and the file was missing or could not be read. */
    bool modifySettingsSection (const juce::Identifier& section, std::function<void (juce::DynamicObject&)> callback,
                                WhenUnreadable whenUnreadable = WhenUnreadable::setAside) const;

    /** The whole file as an object (empty when missing, unreadable, too large or not an object).
        The caller holds both locks. */
    juce::var readSettingsFile() const;

    /** Reads the whole file into `root` (an empty object unless it is readable) and says what it
        found. The caller holds both locks. */
    FileState readSettingsFile (juce::var& root) const;

    /** Writes the root object with "schema" 1 and removes the legacy files on success. A file there
        that cannot be read is moved aside first; when that fails nothing is written.
        The caller holds both locks. */
    bool writeSettings (const juce::var& root) const;

    /** The settings file's text as the store reads it (at most maxFileBytes, strict UTF-8), taking no
        lock: for a poll that compares it with the text it last saw, then parses it with parseSettings.
        A missing or empty file is an empty text; false (and an empty text) when the file exists but is
        too large, cannot be read or is not strict UTF-8. Any thread. */
    bool readSettingsText (juce::String& text) const;

    /** One poll of a file that another instance or product may have changed (the theme attachment's, four
        times a second): true, with the settings object in `root` and the file's text in `lastSeenText`, when
        the text differs from `lastSeenText` and holds settings. False, changing nothing, when the text is the
        same, or cannot be read as readSettingsText reads it, or is not a settings object (a half-written or
        foreign file is tried again at the next poll). Takes no lock. Any thread. */
    bool pollSettings (juce::String& lastSeenText, juce::var& root) const;

    /** Reads settings text: strict UTF-8 JSON with a nesting limit (a recursive reader without one
        could be driven off the stack by a hostile file), whose value must be an object. Any thread. */
    static juce::Result parseSettings (const void* utf8, size_t numBytes, juce::var& root);

    /** The inter-process lock's name: "tavrin-settings-" and the hexadecimal 64-bit path hash. */
    static juce::String lockNameFor (const juce::File& settingsFile);

    /** Files larger than this are not ours: they read as empty rather than being loaded. */
    static constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

    /** How many files set aside as unreadable are kept; older ones are deleted. */
    static constexpr int keptUnreadableFiles = 3;

    /** How long an access waits for another process's hold before it fails. */
    static constexpr int namedLockTimeoutMs = 5000;

private:
    juce::File productFolder() const;
    bool withLocks (bool needsExistingFolder, const std::function<void (juce::var& root, FileState state)>& work) const;
    bool setAsideUnreadableFile (const juce::File& file) const;
    FileState readSettingsBytes (juce::MemoryBlock& bytes) const;

    juce::String folder;
    juce::File rootOverride;

    JUCE_LEAK_DETECTOR (SettingsStore)
};

} // namespace tavrin
