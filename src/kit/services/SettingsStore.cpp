/*
 * Keeps one product's settings in a single JSON file that several processes share, reading the
 * whole file for every access and rewriting it whole for every change. Public reads and changes go
 * through withLocks. It takes the module-wide critical section and then a named inter-process
 * lock, loads the file into a root object, and passes that object with its FileState to a
 * callback; changes call writeSettings from inside that callback. heldLockNames records the named
 * locks this thread holds, so nested calls skip a second acquisition. pollSettings and
 * readSettingsText take no lock and only compare and parse the raw text.
 */
#include "kit/services/SettingsStore.h"

#include "kit/juce7/JsonText.h"
#include "kit/platform/NamedProcessLock.h"
#include "kit/services/ApplicationDataFolder.h"
#include "kit/services/AtomicTextFile.h"
#include "kit/juce7/StrictJson.h"
#include "kit/juce7/StrictUtf8.h"

#include <algorithm>
#include <vector>

namespace tavrin
{

namespace
{
    const juce::Identifier schemaKey ("schema");
    const char* const settingsFileName = "settings.json";
    // Deleted by writeSettings after each successful write of settings.json, and never when that
    // write fails.
    const char* const legacyFileNames[] { "telemetry.json", "update-check.json", "ui_scale.json" };

    // One lock for every store of the module, taken before any named lock.
    juce::CriticalSection& settingsStoreLock()
    {
        // A juce::CriticalSection may be re-entered by the thread that holds it, which is what
        // lets a modify callback call back into the store on the same thread.
        static juce::CriticalSection lock;
        return lock;
    }

    // Named locks held by the thread inside settingsStoreLock, so a nested access to the same file
    // reuses the hold instead of waiting for itself. Only touched under settingsStoreLock.
    std::vector<juce::String>& heldLockNames()
    {
        static std::vector<juce::String> names;
        return names;
    }

    // var::isObject() is also true for arrays; a JSON object is a DynamicObject.
    bool isJsonObject (const juce::var& v)
    {
        return v.getDynamicObject() != nullptr;
    }

    // Another process may create the folder at the same moment; its mkdir winning is no failure.
    bool ensureFolder (const juce::File& folder)
    {
        return createFolder (folder).wasOk();
    }

    // "settings.json.unreadable-20261216T114500123", a stamp that sorts by time.
    juce::String unreadablePrefix (const juce::File& file)
    {
        return file.getFileName() + ".unreadable-";
    }
}

SettingsStore::SettingsStore (const juce::String& folderToUse, const juce::File& rootOverrideToUse)
    : folder (folderToUse), rootOverride (rootOverrideToUse)
{
}

juce::File SettingsStore::productFolder() const
{
    // A folder of separators only would put the file straight into the application-data folder.
    if (relativePathPieces (folder).isEmpty())
        return {};

    // An empty File from here is the disabled state that every public operation checks before
    // touching the disk.
    return applicationDataFolder (folder, rootOverride);
}

juce::File SettingsStore::settingsFileFor() const
{
    const auto productDir = productFolder();
    return productDir == juce::File() ? juce::File() : productDir.getChildFile (settingsFileName);
}

juce::String SettingsStore::lockNameFor (const juce::File& settingsFile)
{
    // Derived from a hash of the full path, so every store and process that names the same
    // settings file by the same path contends for the same lock.
    return "tavrin-settings-" + juce::String::toHexString (settingsFile.hashCode64());
}

bool SettingsStore::withLocks (bool needsExistingFolder, const std::function<void (juce::var&, FileState)>& work) const
{
    const auto file = settingsFileFor();

    // A disabled store runs no callback, so callers keep their default results: void for reads,
    // false for changes.
    if (file == juce::File())
        return false;

    // Nothing to read in a folder that does not exist; don't create it (and a lock file) for a read.
    if (needsExistingFolder ? ! file.getParentDirectory().isDirectory()
                            : ! ensureFolder (file.getParentDirectory()))
        return false;

    // Taken before the named lock on every path, so two threads of this process never hold the two
    // locks in opposite order.
    const juce::ScopedLock processWide (settingsStoreLock());

    const auto lockName = lockNameFor (file);
    auto& held = heldLockNames();

    // This thread already holds the file's named lock further up the stack, and taking it again
    // could wait on itself. The file is simply read again instead, which picks up anything the
    // outer call has already written.
    if (std::find (held.begin(), held.end(), lockName) != held.end())
    {
        juce::var root;
        const auto state = readSettingsFile (root);
        work (root, state);
        return true;
    }

    NamedProcessLock namedLock (lockName, file.getParentDirectory());
    const NamedProcessLock::ScopedEnter entered (namedLock, namedLockTimeoutMs);

    // After waiting namedLockTimeoutMs for another process, the callback never runs and the
    // operation reports false or its empty result.
    if (! entered.isLocked())
        return false;

    // Registers the hold for nested calls and removes it on scope exit, even if the callback
    // throws. pop_back relies on holds nesting strictly, which this scoped use keeps.
    struct HoldMarker
    {
        explicit HoldMarker (const juce::String& name) { heldLockNames().push_back (name); }
        ~HoldMarker() { heldLockNames().pop_back(); }
    };

    const HoldMarker marker (lockName);
    juce::var root;
    const auto state = readSettingsFile (root);
    work (root, state);
    return true;
}

juce::var SettingsStore::readSettingsFile() const
{
    juce::var root;
    readSettingsFile (root);
    return root;
}

SettingsStore::FileState SettingsStore::readSettingsBytes (juce::MemoryBlock& bytes) const
{
    // Cleared first, so a failed read never leaves an earlier file's bytes in the caller's block.
    bytes.reset();
    const auto file = settingsFileFor();

    if (file == juce::File() || ! file.exists())
        return FileState::missing;

    // A directory at the path, or a file over maxFileBytes, counts as unreadable, so writeSettings
    // moves it aside rather than writing over it.
    if (! file.existsAsFile() || file.getSize() > maxFileBytes)
        return FileState::unreadable;

    // Read to the end of the opened file: a writer replacing it meanwhile never gives a cut text.
    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return FileState::unreadable;

    // The limit is one byte above the maximum, so a file that grew after the size check is still
    // caught: getting 4194305 bytes means it is too large.
    if (in.readIntoMemoryBlock (bytes, maxFileBytes + 1) > (size_t) maxFileBytes)
        return FileState::unreadable;

    // A zero-length file counts as missing and is simply overwritten by the next change.
    return bytes.isEmpty() ? FileState::missing : FileState::readable;
}

SettingsStore::FileState SettingsStore::readSettingsFile (juce::var& root) const
{
    // Starts as an empty object, so callers can always use root's DynamicObject even when the file
    // was missing or unreadable; only a parsed object replaces it.
    root = new juce::DynamicObject();
    juce::MemoryBlock bytes;
    const auto state = readSettingsBytes (bytes);

    if (state != FileState::readable)
        return state;

    juce::var parsed;

    if (parseSettings (bytes.getData(), bytes.getSize(), parsed).failed())
        return FileState::unreadable;

    root = parsed;
    return FileState::readable;
}

bool SettingsStore::readSettingsText (juce::String& text) const
{
    text = {};
    juce::MemoryBlock bytes;
    const auto state = readSettingsBytes (bytes);

    // A missing or empty file is a successful read of an empty text.
    if (state == FileState::missing)
        return true;

    // Byte for byte what parseSettings reads from the file: a byte-order mark stays, as it does there.
    if (state == FileState::unreadable || ! StrictUtf8::isValid (bytes.getData(), bytes.getSize()))
        return false;

    text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    return true;
}

bool SettingsStore::pollSettings (juce::String& lastSeenText, juce::var& root) const
{
    juce::String text;
    juce::var parsed;

    // A missing file and an empty lastSeenText compare equal, so nothing is reported until the
    // file has content. A text that fails to parse is not recorded as seen.
    if (! readSettingsText (text) || text == lastSeenText
        || parseSettings (text.toRawUTF8(), text.getNumBytesAsUTF8(), parsed).failed())
        return false;

    lastSeenText = text;
    root = parsed;
    return true;
}

juce::Result SettingsStore::parseSettings (const void* utf8, size_t numBytes, juce::var& root)
{
    // Files written before the product escaped U+0007 itself hold JUCE 7's "\a": still read.
    juce::var parsed;
    const auto result = StrictJson::parse (static_cast<const char*> (utf8), numBytes, parsed, StrictJson::Extras::juce7Escapes);

    if (result.failed())
        return result;

    // Arrays and scalars are valid JSON but are refused here, so callers can rely on a
    // DynamicObject root.
    if (! isJsonObject (parsed))
        return juce::Result::fail ("The settings are not a JSON object");

    root = parsed;
    return juce::Result::ok();
}

bool SettingsStore::setAsideUnreadableFile (const juce::File& file) const
{
    const auto now = juce::Time::getCurrentTime();
    // Seconds come from the formatted time, with the milliseconds padded to three digits, e.g.
    // 11:45:00.007 gives "T114500007".
    const auto stamp = now.formatted ("%Y%m%dT%H%M%S") + juce::String (now.getMilliseconds()).paddedLeft ('0', 3);
    auto aside = file.getSiblingFile (unreadablePrefix (file) + stamp);

    // Two set-asides in the same millisecond get "-2", "-3" and so on. Such a name sorts just
    // after its unsuffixed sibling, which keeps time order.
    for (int n = 2; aside.exists(); ++n)
        aside = file.getSiblingFile (unreadablePrefix (file) + stamp + "-" + juce::String (n));

    if (! file.moveFileTo (aside))
    {
        juce::Logger::writeToLog ("Settings: " + file.getFullPathName() + " could not be read and could not be moved aside;"
                                  " it is left as it is and the change is not saved.");
        return false;
    }

    juce::Logger::writeToLog ("Settings: " + file.getFullPathName() + " could not be read; it was kept as "
                              + aside.getFileName() + " and a new file is written.");

    // Keep the newest few: their names sort by time.
    auto kept = file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                          unreadablePrefix (file) + "*");
    // Sorting names in descending order puts the newest first, so every entry from index
    // keptUnreadableFiles (3) on is older and is deleted. With five set-aside files, the two
    // oldest are removed.
    std::sort (kept.begin(), kept.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileName().compare (b.getFileName()) > 0;
    });

    for (int i = keptUnreadableFiles; i < kept.size(); ++i)
        kept.getReference (i).deleteRecursively();

    return true;
}

bool SettingsStore::writeSettings (const juce::var& root) const
{
    // Only an object can be written; a void or array root writes nothing.
    auto* object = root.getDynamicObject();

    if (object == nullptr)
        return false;

    const auto productDir = productFolder();

    if (productDir == juce::File() || ! ensureFolder (productDir))
        return false;

    // Set on the caller's own object, so the root a callback holds also carries the schema
    // afterwards.
    object->setProperty (schemaKey, 1);

    const auto file = productDir.getChildFile (settingsFileName);
    juce::var current;

    // The file is read again under the same locks only to learn whether it is unreadable. Its
    // contents are discarded, because root already holds the complete new settings.
    if (readSettingsFile (current) == FileState::unreadable && ! setAsideUnreadableFile (file))
        return false;

    // A failed write returns before the legacy files are touched, so they survive when the new
    // file could not be written.
    if (! writeTextAtomically (productDir.getChildFile (settingsFileName), tavrin::JsonText::toString (root, true, 15)))
        return false;

    for (const auto* name : legacyFileNames)
        productDir.getChildFile (name).deleteFile();

    return true;
}

juce::var SettingsStore::readSettingsSection (const juce::Identifier& section) const
{
    juce::var result;

    // Reads need the folder to exist, so a store whose folder was never created answers void
    // without creating it. A section that is not an object is treated as absent.
    withLocks (true, [&] (juce::var& root, FileState)
    {
        const auto value = root.getProperty (section, {});

        if (isJsonObject (value))
            result = value;
    });

    return result;
}

juce::var SettingsStore::getValue (const juce::Identifier& section, const juce::Identifier& key) const
{
    const auto object = readSettingsSection (section);
    return isJsonObject (object) ? object.getProperty (key, {}) : juce::var();
}

double SettingsStore::getDouble (const juce::Identifier& section, const juce::Identifier& key, double defaultValue) const
{
    const auto value = getValue (section, key);

    // Booleans and numeric strings fall through to the default: a stored text "0.5" gives
    // defaultValue, not 0.5.
    if (value.isInt() || value.isInt64() || value.isDouble())
        return (double) value;

    return defaultValue;
}

bool SettingsStore::updateSettingsSection (const juce::Identifier& section, const juce::Identifier& key, const juce::var& value) const
{
    bool written = false;

    withLocks (false, [&] (juce::var& root, FileState)
    {
        auto sectionObject = root.getProperty (section, {});

        // root is always an object here, because readSettingsFile starts it as one. A section
        // holding something else, e.g. the number 3, is replaced by a new object that contains
        // only this key.
        if (! isJsonObject (sectionObject))
        {
            sectionObject = new juce::DynamicObject();
            root.getDynamicObject()->setProperty (section, sectionObject);
        }

        sectionObject.getDynamicObject()->setProperty (key, value);
        written = writeSettings (root);
    });

    return written;
}

bool SettingsStore::replaceSettingsSection (const juce::Identifier& section, const juce::var& object) const
{
    if (! isJsonObject (object))
        return false;

    bool written = false;

    withLocks (false, [&] (juce::var& root, FileState)
    {
        // The section's previous value is dropped whole, including any keys the new object lacks.
        root.getDynamicObject()->setProperty (section, object);
        written = writeSettings (root);
    });

    return written;
}

bool SettingsStore::modifySettingsSection (const juce::Identifier& section, std::function<void (juce::DynamicObject&)> callback,
                                          WhenUnreadable whenUnreadable) const
{
    // Checked before withLocks, so an empty callback or a disabled store takes no lock and creates
    // no folder.
    if (callback == nullptr || settingsFileFor() == juce::File())
        return false;

    bool written = false;

    withLocks (false, [&] (juce::var& root, FileState state)
    {
        // With leaveAlone, a missing file returns here too, not only an unreadable one, so such a
        // change never creates the file.
        if (whenUnreadable == WhenUnreadable::leaveAlone && state != FileState::readable)
            return;

        auto sectionObject = root.getProperty (section, {});

        if (! isJsonObject (sectionObject))
            sectionObject = new juce::DynamicObject();

        try
        {
            // The callback may change an existing section in place inside root. After a throw,
            // that root is discarded without being written, so the file keeps its old text.
            callback (*sectionObject.getDynamicObject());
        }
        catch (...)
        {
            return; // a throwing callback must not leave the store or write half a change
        }

        // Needed for a newly made section object, which is not yet in root; an existing one is
        // simply set again.
        root.getDynamicObject()->setProperty (section, sectionObject);
        written = writeSettings (root);
    });

    return written;
}

} // namespace tavrin
