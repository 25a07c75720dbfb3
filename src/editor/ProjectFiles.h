#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  The project library's files: one JSON envelope per saved song in one folder per user, holding the song's
    portable project with an identity, a name, a description and the time it was saved. Plain functions on
    files; message thread (they touch the user's folder, which other instances may change at any time). */
namespace ProjectFiles
{
    namespace Keys
    {
        constexpr const char* format = "format";
        constexpr const char* version = "version";
        constexpr const char* projectId = "projectId";
        constexpr const char* plugin = "plugin";
        constexpr const char* name = "name";
        constexpr const char* description = "description";
        constexpr const char* savedAt = "savedAt";
        constexpr const char* project = "project";
    }

    constexpr const char* formatName = "tavrin-plugin-project";
    constexpr int formatVersion = 2;
    constexpr const char* pluginName = "Veltrane";

    /** A project file is never read whole above this size: 32 full sections take a small part of it. */
    constexpr juce::int64 maxFileBytes = 4 * 1024 * 1024;

    /** One row of the library: the file's full path, its display name and its description. */
    struct ProjectEntry
    {
        juce::String path, name, description;
    };

    /** The folder of this user's projects (created only when a save needs it). */
    juce::File projectsFolder();

    /** The *.json files directly in the folder, in natural order of their names ignoring case. */
    juce::Array<juce::File> listProjectFiles (const juce::File& folder);

    /** The bytes of a listed file: a regular file of at most maxFileBytes, read through a listed link to its
        target. False when it cannot be read, is empty or is larger. */
    bool readProjectBytes (const juce::File& file, juce::MemoryBlock& bytes);

    /** The JSON value of a project file's bytes: void for text that is not valid UTF-8 or JSON, or that nests
        too deeply. */
    juce::var parseProjectBytes (const juce::MemoryBlock& bytes);

    /** The name shown for a file: its envelope's trimmed name, else the file name without extension. */
    juce::String projectDisplayName (const juce::File& file);

    /** The envelope's trimmed description, else empty. */
    juce::String readProjectDescription (const juce::File& file);

    /** One row per file, in natural order of the display names ignoring case. */
    std::vector<ProjectEntry> makeProjectRows (const juce::Array<juce::File>& files);

    /** A dashed UUID of 36 characters (either case). */
    bool isValidProjectId (const juce::String& text);

    /** The envelope written to disk, stamped with the current local time. */
    juce::var makeProjectEnvelope (const juce::String& projectId, const juce::String& name,
                                   const juce::String& description, const juce::var& project);

    /** The envelope's single-line JSON text. */
    juce::String envelopeText (const juce::var& envelope);

    /** Checks an envelope read from disk; the first failed check gives the message. */
    juce::Result validateProjectEnvelope (const juce::var& value);

    /** The id to keep when overwriting the file: its own when it is an envelope of this plug-in with a valid
        id, else empty. */
    juce::String readReusableProjectId (const juce::File& file);

    /** SHA-256 of the file's bytes as 64 lower-case hex digits; empty when it cannot be read. */
    juce::String fileContentHash (const juce::File& file);

    /** SHA-256 of bytes as 64 lower-case hex digits. */
    juce::String bytesHash (const juce::MemoryBlock& bytes);

    /** The file a name is saved to in the folder: the legal file name with its extension made ".json". None
        when nothing of the name is left, it names a device, holds a control character, or would leave the
        folder ("." or ".."). */
    juce::File fileForName (const juce::File& folder, const juce::String& name);

    /** A description as stored: trimmed, control characters other than line breaks and tabs dropped. */
    juce::String cleanDescription (const juce::String& text);

    /** True for a direct *.json child of the folder: the only files the library loads or deletes. */
    bool isLibraryFile (const juce::File& folder, const juce::File& file);
}
