/*
 * Reads, checks, names and hashes the project library's JSON files. The header and id readers
 * share readProjectBytes and parseProjectBytes, so a file that cannot be read, is too large or is
 * not valid JSON gives them an empty result rather than an error. validateProjectEnvelope is the
 * strict check, while the other readers accept what they can. Names map to files through
 * fileForName, and content hashes let the library notice files changed elsewhere.
 */
#include "editor/ProjectFiles.h"

#include "kit/juce7/CompactJson.h"
#include "kit/juce7/StrictJson.h"
#include "kit/platform/SafeFiles.h"
#include "kit/services/ApplicationDataFolder.h"
#include "processor/VeltraneProcessor.h"

#include <juce_cryptography/juce_cryptography.h>

namespace ProjectFiles
{

namespace
{
    bool isInteger (const juce::var& value)
    {
        return value.isInt() || value.isInt64();
    }

    /** JSON objects only: juce::var counts arrays as objects too. */
    bool isJsonObject (const juce::var& value)
    {
        return value.getDynamicObject() != nullptr;
    }

    struct Header
    {
        juce::String name, description;
    };

    // Any failure to read or parse gives an empty header, so callers fall back to the file name
    // and an empty description.
    Header readHeader (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (! readProjectBytes (file, bytes))
            return {};

        const auto value = parseProjectBytes (bytes);
        if (! isJsonObject (value))
            return {};

        return { value.getProperty (Keys::name, {}).toString().trim(),
                 value.getProperty (Keys::description, {}).toString().trim() };
    }

    juce::String displayNameOf (const juce::File& file, const Header& header)
    {
        return header.name.isNotEmpty() ? header.name : file.getFileNameWithoutExtension();
    }

    // Compared on the base without extension, ignoring case. For example, "com3" becomes "COM3",
    // four characters ending in 3, so it is refused, while "COM0" and "COMA" are not.
    bool isDeviceName (const juce::String& base)
    {
        static const juce::StringArray devices { "CON", "PRN", "AUX", "NUL" };
        const auto upper = base.toUpperCase();
        if (devices.contains (upper))
            return true;

        return (upper.startsWith ("COM") || upper.startsWith ("LPT")) && upper.length() == 4
            && upper.getLastCharacter() >= '1' && upper.getLastCharacter() <= '9';
    }

    bool hasControlCharacter (const juce::String& text)
    {
        for (auto c : text)
            if (c < 0x20 || c == 0x7f)
                return true;

        return false;
    }
}

juce::File projectsFolder()
{
    return tavrin::applicationDataFolder ("TAVRIN/Veltrane/projects");
}

// Only direct children are listed. Stable sorting keeps the folder's order for names that compare
// equal when case is ignored.
juce::Array<juce::File> listProjectFiles (const juce::File& folder)
{
    if (! folder.isDirectory())
        return {};

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.json");
    std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension(), false) < 0;
    });
    return files;
}

bool readProjectBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    // The listing follows links; the safe reader never does, so a listed link is read at its target.
    const auto source = file.isSymbolicLink() ? file.getLinkedTarget() : file;
    // Any status but ok, including an empty file, counts as unreadable.
    return tavrin::SafeFiles::readRegularFile (source, maxFileBytes, bytes) == tavrin::SafeFiles::ReadStatus::ok;
}

juce::var parseProjectBytes (const juce::MemoryBlock& bytes)
{
    juce::var value;
    // On a parse failure the void var is returned, which isJsonObject then rejects.
    if (tavrin::StrictJson::parse (static_cast<const char*> (bytes.getData()), bytes.getSize(), value).failed())
        return {};

    return value;
}

juce::String projectDisplayName (const juce::File& file)
{
    return displayNameOf (file, readHeader (file));
}

juce::String readProjectDescription (const juce::File& file)
{
    return readHeader (file).description;
}

// Each file is read once for its header. Rows are then ordered by display name, so a file whose
// envelope names it differently sorts by that name, not by its file name.
std::vector<ProjectEntry> makeProjectRows (const juce::Array<juce::File>& files)
{
    std::vector<ProjectEntry> rows;
    rows.reserve ((size_t) files.size());

    for (const auto& file : files)
    {
        const auto header = readHeader (file);
        rows.push_back ({ file.getFullPathName(), displayNameOf (file, header), header.description });
    }

    std::stable_sort (rows.begin(), rows.end(), [] (const ProjectEntry& a, const ProjectEntry& b)
    {
        return a.name.compareNatural (b.name, false) < 0;
    });
    return rows;
}

// The text must be 36 characters long and come back unchanged, ignoring case, after a round trip
// through juce::Uuid's dashed form.
bool isValidProjectId (const juce::String& text)
{
    const auto id = text.trim();
    return id.length() == 36 && id.equalsIgnoreCase (juce::Uuid (id).toDashedString());
}

juce::var makeProjectEnvelope (const juce::String& projectId, const juce::String& name,
                               const juce::String& description, const juce::var& project)
{
    // The var owns the object through its reference count. The name and description are stored
    // trimmed.
    auto* envelope = new juce::DynamicObject();
    envelope->setProperty (Keys::format, formatName);
    envelope->setProperty (Keys::version, formatVersion);
    envelope->setProperty (Keys::projectId, projectId);
    envelope->setProperty (Keys::plugin, pluginName);
    envelope->setProperty (Keys::name, name.trim());
    envelope->setProperty (Keys::description, description.trim());
    envelope->setProperty (Keys::savedAt, juce::Time::getCurrentTime().toISO8601 (true));
    envelope->setProperty (Keys::project, project);
    return juce::var (envelope);
}

juce::String envelopeText (const juce::var& envelope)
{
    return tavrin::CompactJson::toString (envelope);
}

// The checks run in this order and the first failure returns. The description may be empty but
// must be a string; the name and timestamp must be non-blank strings, and the version an integer
// equal to formatVersion.
juce::Result validateProjectEnvelope (const juce::var& value)
{
    auto fail = [] (const char* message) { return juce::Result::fail (message); };

    if (! isJsonObject (value))
        return fail ("Invalid project file");

    if (value.getProperty (Keys::format, {}).toString() != formatName)
        return fail ("Not an TAVRIN project");

    const auto version = value.getProperty (Keys::version, {});
    if (! isInteger (version) || (juce::int64) version != formatVersion)
        return fail ("Unsupported project version");

    if (value.getProperty (Keys::plugin, {}).toString() != pluginName)
        return fail ("Project belongs to another plugin");

    const auto id = value.getProperty (Keys::projectId, {});
    if (! id.isString() || ! isValidProjectId (id.toString()))
        return fail ("Project ID is missing or invalid");

    const auto name = value.getProperty (Keys::name, {});
    if (! name.isString() || name.toString().trim().isEmpty())
        return fail ("Project name is missing");

    if (! value.getProperty (Keys::description, {}).isString())
        return fail ("Project description is invalid");

    const auto savedAt = value.getProperty (Keys::savedAt, {});
    if (! savedAt.isString() || savedAt.toString().trim().isEmpty())
        return fail ("Project timestamp is missing");

    if (! isJsonObject (value.getProperty (Keys::project, {})))
        return fail ("Project data is missing");

    return juce::Result::ok();
}

// Looser than validateProjectEnvelope: only format, plugin, version and id count, so an envelope
// whose other fields are damaged still keeps its identity when overwritten.
juce::String readReusableProjectId (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! readProjectBytes (file, bytes))
        return {};

    const auto value = parseProjectBytes (bytes);
    if (! isJsonObject (value) || value.getProperty (Keys::format, {}).toString() != formatName
        || value.getProperty (Keys::plugin, {}).toString() != pluginName)
        return {};

    // A missing version defaults to 0 and is refused. A double is accepted when it equals
    // formatVersion, so 2.0 passes here just as 2 does.
    const auto version = value.getProperty (Keys::version, 0);
    if (! (isInteger (version) || version.isDouble()) || (double) version != formatVersion)
        return {};

    const auto id = value.getProperty (Keys::projectId, {}).toString().trim();
    return isValidProjectId (id) ? id : juce::String();
}

juce::String bytesHash (const juce::MemoryBlock& bytes)
{
    return juce::SHA256 (bytes.getData(), bytes.getSize()).toHexString();
}

// Unlike readProjectBytes, this keeps the empty case apart. An empty file hashes the empty input
// and gets a real hash, while any other failure gives an empty string that differs from any stored
// non-empty hash.
juce::String fileContentHash (const juce::File& file)
{
    juce::MemoryBlock bytes;
    const auto source = file.isSymbolicLink() ? file.getLinkedTarget() : file;
    const auto status = tavrin::SafeFiles::readRegularFile (source, maxFileBytes, bytes);

    if (status == tavrin::SafeFiles::ReadStatus::empty)
        return bytesHash ({});

    return status == tavrin::SafeFiles::ReadStatus::ok ? bytesHash (bytes) : juce::String();
}

// For example, "  My Song.txt " trims to "My Song.txt"; its extension is replaced to give "My
// Song.json", with the base "My Song".
juce::File fileForName (const juce::File& folder, const juce::String& name)
{
    const auto legal = juce::File::createLegalFileName (name.trim());
    if (legal.isEmpty())
        return {};

    const auto target = folder.getChildFile (legal).withFileExtension (".json");
    const auto base = target.getFileName().dropLastCharacters (5);   // without ".json"

    // The parent check refuses any name that does not resolve to a direct child of the folder. A
    // base made only of dots and spaces is refused as well.
    if (target.getParentDirectory() != folder || base.removeCharacters (".").trim().isEmpty()
        || hasControlCharacter (base) || isDeviceName (base))
        return {};

    return target;
}

// Keeps each character at or above 0x20, plus newline, carriage return and tab, then trims the
// ends.
juce::String cleanDescription (const juce::String& text)
{
    juce::String cleaned;
    for (auto c : text)
        if (c >= 0x20 || c == '\n' || c == '\r' || c == '\t')
            cleaned += juce::String::charToString (c);

    return cleaned.trim();
}

// Compares the parent path as given, so a file named through a link to the folder fails here;
// existence is not checked.
bool isLibraryFile (const juce::File& folder, const juce::File& file)
{
    return file.getParentDirectory() == folder && file.hasFileExtension (".json");
}

} // namespace ProjectFiles
