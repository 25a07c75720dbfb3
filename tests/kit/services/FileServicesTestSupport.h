#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

/** Sets an environment variable for the lifetime of the object and restores it afterwards.
    A null value unsets it. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToSet, const char* value) : name (nameToSet)
    {
        if (const auto* old = std::getenv (name))
        {
            hadValue = true;
            oldValue = old;
        }

        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }

    ~ScopedEnvironmentVariable()
    {
        if (hadValue)
            ::setenv (name, oldValue.c_str(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    std::string oldValue;
    bool hadValue = false;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** A fresh folder under the real temporary folder, deleted with everything in it afterwards. */
class ScopedTempFolder
{
public:
    ScopedTempFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("kit-files-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }

    ~ScopedTempFolder() { root.deleteRecursively(); }

    const juce::File& get() const noexcept { return root; }

    /** Writes a file of `text` below the folder, creating its parents. */
    juce::File write (const juce::String& relativePath, const juce::String& text) const
    {
        auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return file;
    }

private:
    juce::File root;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempFolder)
};

/** Sends everything written to the standard error stream into a file while the object lives. */
class StandardErrorCapture
{
public:
    StandardErrorCapture()
        : file (juce::File::createTempFile (".stderr"))
    {
        std::fflush (stderr);
        saved = ::dup (2);
        auto* capture = std::fopen (file.getFullPathName().toRawUTF8(), "w");
        ::dup2 (::fileno (capture), 2);
        std::fclose (capture);
    }

    ~StandardErrorCapture()
    {
        restore();
        file.deleteFile();
    }

    /** Ends the capture and returns the lines written. */
    juce::StringArray finish()
    {
        restore();
        return juce::StringArray::fromLines (file.loadFileAsString().trimEnd());
    }

private:
    void restore()
    {
        if (saved < 0)
            return;

        std::fflush (stderr);
        ::dup2 (saved, 2);
        ::close (saved);
        saved = -1;
    }

    juce::File file;
    int saved = -1;

    JUCE_DECLARE_NON_COPYABLE (StandardErrorCapture)
};

/** True when JUCE found a display, so clipboards and windows work. */
inline bool displayAvailable()
{
    return ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}
