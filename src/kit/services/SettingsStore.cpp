#include "kit/services/SettingsStore.h"

#include "kit/platform/NamedProcessLock.h"
#include "kit/services/ApplicationDataFolder.h"
#include "kit/services/AtomicTextFile.h"

#include <vector>

namespace tavrin
{

namespace
{
    const juce::Identifier schemaKey ("schema");
    const char* const settingsFileName = "settings.json";
    const char* const legacyFileNames[] { "telemetry.json", "update-check.json", "ui_scale.json" };

    // One lock for every store of the module, taken before any named lock.
    juce::CriticalSection& settingsStoreLock()
    {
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
        return folder.createDirectory().wasOk() || folder.isDirectory();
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

    return applicationDataFolder (folder, rootOverride);
}

juce::File SettingsStore::settingsFileFor() const
{
    const auto productDir = productFolder();
    return productDir == juce::File() ? juce::File() : productDir.getChildFile (settingsFileName);
}

juce::String SettingsStore::lockNameFor (const juce::File& settingsFile)
{
    return "tavrin-settings-" + juce::String::toHexString (settingsFile.hashCode64());
}

bool SettingsStore::withLocks (bool needsExistingFolder, const std::function<void (juce::var&)>& work) const
{
    const auto file = settingsFileFor();

    if (file == juce::File())
        return false;

    // Nothing to read in a folder that does not exist; don't create it (and a lock file) for a read.
    if (needsExistingFolder ? ! file.getParentDirectory().isDirectory()
                            : ! ensureFolder (file.getParentDirectory()))
        return false;

    const juce::ScopedLock processWide (settingsStoreLock());

    const auto lockName = lockNameFor (file);
    auto& held = heldLockNames();

    if (std::find (held.begin(), held.end(), lockName) != held.end())
    {
        auto root = readSettingsFile();
        work (root);
        return true;
    }

    NamedProcessLock namedLock (lockName, file.getParentDirectory());
    const NamedProcessLock::ScopedEnter entered (namedLock, namedLockTimeoutMs);

    if (! entered.isLocked())
        return false;

    struct HoldMarker
    {
        explicit HoldMarker (const juce::String& name) { heldLockNames().push_back (name); }
        ~HoldMarker() { heldLockNames().pop_back(); }
    };

    const HoldMarker marker (lockName);
    auto root = readSettingsFile();
    work (root);
    return true;
}

juce::var SettingsStore::readSettingsFile() const
{
    const auto file = settingsFileFor();
    const auto text = readTextCapped (file, maxFileBytes);

    if (text.isEmpty())
        return new juce::DynamicObject();

    auto parsed = juce::JSON::parse (text);
    return isJsonObject (parsed) ? parsed : juce::var (new juce::DynamicObject());
}

bool SettingsStore::writeSettings (const juce::var& root) const
{
    auto* object = root.getDynamicObject();

    if (object == nullptr)
        return false;

    const auto productDir = productFolder();

    if (productDir == juce::File() || ! ensureFolder (productDir))
        return false;

    object->setProperty (schemaKey, 1);

    if (! writeTextAtomically (productDir.getChildFile (settingsFileName), juce::JSON::toString (root, true, 15)))
        return false;

    for (const auto* name : legacyFileNames)
        productDir.getChildFile (name).deleteFile();

    return true;
}

juce::var SettingsStore::readSettingsSection (const juce::Identifier& section) const
{
    juce::var result;

    withLocks (true, [&] (juce::var& root)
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

    if (value.isInt() || value.isInt64() || value.isDouble())
        return (double) value;

    return defaultValue;
}

bool SettingsStore::updateSettingsSection (const juce::Identifier& section, const juce::Identifier& key, const juce::var& value) const
{
    bool written = false;

    withLocks (false, [&] (juce::var& root)
    {
        auto sectionObject = root.getProperty (section, {});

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

    withLocks (false, [&] (juce::var& root)
    {
        root.getDynamicObject()->setProperty (section, object);
        written = writeSettings (root);
    });

    return written;
}

bool SettingsStore::modifySettingsSection (const juce::Identifier& section, std::function<void (juce::DynamicObject&)> callback) const
{
    if (callback == nullptr || settingsFileFor() == juce::File())
        return false;

    bool written = false;

    withLocks (false, [&] (juce::var& root)
    {
        auto sectionObject = root.getProperty (section, {});

        if (! isJsonObject (sectionObject))
            sectionObject = new juce::DynamicObject();

        try
        {
            callback (*sectionObject.getDynamicObject());
        }
        catch (...)
        {
            return; // a throwing callback must not leave the store or write half a change
        }

        root.getDynamicObject()->setProperty (section, sectionObject);
        written = writeSettings (root);
    });

    return written;
}

} // namespace tavrin
