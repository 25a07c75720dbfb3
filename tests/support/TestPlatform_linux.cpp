/*
 * Linux versions of the test platform helpers. The two scoped classes set HOME or XDG_CACHE_HOME
 * with setenv and put the old value back in their destructors; the free functions answer with
 * POSIX calls or with plain path strings. Each Saved reads its variable in a default member
 * initialiser, which runs during make_unique in the constructor's initialiser list, so the old
 * value is captured before the body overwrites it. A variable that was unset is unset again, not
 * set to an empty string.
 */
#include "support/TestPlatform.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    /** An environment variable's value, or nothing when it is unset. */
    std::optional<std::string> variable (const char* name)
    {
        // getenv returns null for an unset variable, but a variable that is set and empty still
        // yields an empty string, so restore sets it back as empty.
        if (const auto* value = std::getenv (name))
            return std::string (value);

        return std::nullopt;
    }

    void restore (const char* name, const std::optional<std::string>& value)
    {
        if (value.has_value())
            ::setenv (name, value->c_str(), 1);
        else
            ::unsetenv (name);
    }
}

struct ScopedUserHome::Saved
{
    std::optional<std::string> home = variable ("HOME");
};

ScopedUserHome::ScopedUserHome (const juce::File& homeToUse)
    : home (homeToUse), saved (std::make_unique<Saved>())
{
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedUserHome::~ScopedUserHome()
{
    restore ("HOME", saved->home);
}

juce::File ScopedUserHome::applicationData() const { return home.getChildFile (".config"); }
juce::File ScopedUserHome::homeFolder() const { return home; }

struct ScopedUserCacheFolder::Saved
{
    std::optional<std::string> cache = variable ("XDG_CACHE_HOME");
};

ScopedUserCacheFolder::ScopedUserCacheFolder (const juce::File& folderToUse)
    : folder (folderToUse), saved (std::make_unique<Saved>())
{
    ::setenv ("XDG_CACHE_HOME", folder.getFullPathName().toRawUTF8(), 1);
}

ScopedUserCacheFolder::~ScopedUserCacheFolder()
{
    restore ("XDG_CACHE_HOME", saved->cache);
}

juce::File ScopedUserCacheFolder::withoutXdgCacheHome() const
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache");
}

juce::String absolutePath (const juce::String& posixPath) { return posixPath; }
juce::String fileUriRoot() { return {}; }
juce::String fileUriPath (const juce::File& file) { return file.getFullPathName(); }

bool isClosedToOthers (const juce::File& folder)
{
    struct stat info {};
    // lstat does not follow links, so a symbolic link to a 0700 folder fails S_ISDIR; masking with
    // 07777 keeps the setuid, setgid and sticky bits, so a mode of 02700 fails too.
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
        && (info.st_mode & 07777) == 0700;
}

bool openToEveryone (const juce::File& folder)
{
    return ::chmod (folder.getFullPathName().toRawUTF8(), 0777) == 0;
}

bool makeNamedPipe (const juce::File& file)
{
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool namedLocksAreJuces() { return false; }

bool giveToAnotherUser (const juce::File& folder)
{
    // Only root can give a folder away; 65534 is "nobody".
    return ::geteuid() == 0 && ::chown (folder.getFullPathName().toRawUTF8(), 65534, 65534) == 0;
}

bool makeSymbolicLink (const juce::File& target, const juce::File& link)
{
    return target.createSymbolicLink (link, false) && link.isSymbolicLink();
}

bool setModificationTicks (const juce::File& file, juce::int64 ticks)
{
    std::error_code error;
    // The ticks count units of file_time_type's own duration from its clock's epoch; the
    // error_code overload reports a failure instead of throwing.
    std::filesystem::last_write_time (std::filesystem::path (file.getFullPathName().toStdString()),
                                      std::filesystem::file_time_type (std::filesystem::file_time_type::duration (ticks)), error);
    return ! error;
}
