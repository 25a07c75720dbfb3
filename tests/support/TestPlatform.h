#pragma once

// What the tests do differently per platform: user folders, paths, access and links (TestPlatform_<platform>.cpp).

#include <juce_core/juce_core.h>

#include <memory>

/** Gives this process, and the processes it starts, user folders of a test's own while the object lives,
    so the product's application data (JUCE's userApplicationDataDirectory) and the Documents folder lie
    below `home` and the real user's files are never touched. The previous state is restored afterwards.
    On Linux HOME names `home`; Windows keeps these folders in the user's profile whatever HOME says, so
    there the profile's "User Shell Folders" entries (AppData, Personal) name folders below `home`, which
    Windows reads whenever a program asks for them (TestPlatform_<platform>.cpp). Message or test thread. */
class ScopedUserHome
{
public:
    explicit ScopedUserHome (const juce::File& home);
    ~ScopedUserHome();

    /** Where the product keeps its application data now: home/.config on Linux, home/AppData/Roaming
        on Windows (created there by the constructor: Windows hands out a shell folder only while it exists). */
    juce::File applicationData() const;

    /** The Documents folder now: home/Documents on both (not created). */
    juce::File documents() const { return home.getChildFile ("Documents"); }

    /** The folder the product falls back to when there is no Documents folder: `home` on Linux; the
        profile folder on Windows, which no setting of a running process moves. */
    juce::File homeFolder() const;

private:
    struct Saved;

    juce::File home;
    std::unique_ptr<Saved> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedUserHome)
};

/** Points the folder that clipboard exports go to at `folder` while the object lives: XDG_CACHE_HOME on
    Linux; on Windows, whose exports go to the user's temporary folder, TMP and TEMP. */
class ScopedUserCacheFolder
{
public:
    explicit ScopedUserCacheFolder (const juce::File& folder);
    ~ScopedUserCacheFolder();

    /** The cache folder when XDG_CACHE_HOME is unset or relative: ~/.cache on Linux; on Windows, which
        reads no XDG variable, still the scoped folder. */
    juce::File withoutXdgCacheHome() const;

private:
    struct Saved;

    juce::File folder;
    std::unique_ptr<Saved> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedUserCacheFolder)
};

/** An absolute path of this platform spelled from a POSIX one: "/a/b" on Linux, "C:\a\b" on Windows. */
juce::String absolutePath (const juce::String& posixPath);

/** What stands between "file://" and such a path's POSIX spelling in a file URI: nothing on Linux,
    "/C:" on Windows (file:///C:/a/b). */
juce::String fileUriRoot();

/** A path of plain characters (nothing to encode) as a file URI spells it after "file://": the path
    on Linux; on Windows a slash, then the path with forward slashes. */
juce::String fileUriPath (const juce::File& file);

/** Whether only the owner may enter a folder: mode 0700 on Linux (not following a link); on Windows, a real
    folder this user owns whose access list allows only this user and the system. */
bool isClosedToOthers (const juce::File& folder);

/** Opens a folder to every user (mode 0777) as an older version left it; false where the platform has no
    such mode to set (Windows: the product sets no ACL either). */
bool openToEveryone (const juce::File& folder);

/** Gives a folder to another user; false where this process cannot (Linux unless root; Windows). */
bool giveToAnotherUser (const juce::File& folder);

/** Makes a named pipe (a FIFO, mode 0600) at `file`, which a blocking read would wait on for ever; false
    on Windows, whose named pipes live in no folder. */
bool makeNamedPipe (const juce::File& file);

/** Whether the product's named locks are the ones juce::InterProcessLock takes for the same name, which the
    maker's other plug-ins use: on Windows both are the named mutex "Global\\<name>"; on Linux the product
    keeps its lock files in its own folders and JUCE keeps its own in the home folder. */
bool namedLocksAreJuces();

/** Makes `link` a symbolic link to `target` and checks it is there. JUCE 7 makes links on Linux and with
    MSVC only, so the Windows body calls CreateSymbolicLinkW itself (which needs the developer mode or
    the privilege to make links; false without it). */
bool makeSymbolicLink (const juce::File& target, const juce::File& link);

/** Sets a file's modification time in the unit tavrin::sharedFileStamp reports, so a test can give a
    rewritten file its old stamp back. */
bool setModificationTicks (const juce::File& file, juce::int64 ticks);
