#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Opens a web address or a local file or folder in the program the desktop chooses for it.

    The address never passes through a shell: `xdg-open` is started with an argument list, so
    characters such as `$( )`, quotes or backticks in a link (an update manifest's download
    address, say) reach the desktop as text, never as a command. JUCE 7's URL::launchInDefaultBrowser,
    Process::openDocument, File::revealToUser and HyperlinkButton all go through `/bin/sh -c`; call
    this instead. On Windows ShellExecuteW places the address into the browser's command line, so the
    characters that would end or split an argument there are percent-encoded first (webAddressToOpen).

    Accepted: http(s) addresses with a host and no control characters, and local files or folders
    that exist (localFileToOpen). Anything else opens nothing. Returns true when the opener
    was started (not whether the desktop found a program for it). Any thread. */
bool openExternally (const juce::String& addressOrPath);

/** Opens an existing local file or folder; see openExternally (const juce::String&). To reveal a
    file, open its folder. Any thread. */
bool openExternally (const juce::File& fileOrFolder);

/** True when openExternally would start the opener for this text: an http(s) address with a host,
    or a path that localFileToOpen accepts. Any thread. */
bool isOpenableExternally (const juce::String& addressOrPath);

/** True for an http(s) address with a host (letters, digits, ".", "-", "_" or a bracketed IPv6
    literal) and no control characters. Any thread. */
bool isWebAddressWithHost (const juce::String& address);

/** The address exactly as openExternally hands it to the system's opener: unchanged on Linux (one
    argument of an argument list); on Windows with `"`, space, `<`, `>`, `\`, `^`, backquote, `{`, `|` and
    `}` percent-encoded, so it stays one argument of the browser's command line. Empty for anything
    that is not a web address with a host. Any thread. */
juce::String webAddressToOpen (const juce::String& address);

/** The local file or folder openExternally opens for this text, decided on the path the system will
    use: an absolute path (not "~/...") of an existing file or folder. Never a network or device path,
    which is not even looked up (a lookup alone reaches the host). On Windows the decision is taken on
    the normalised full path ("\/host/share" is a network path there), names ending in "." or " " and
    any ":" after the drive letter are refused (Windows drops the one and reads the other as a stream,
    so the file opened is not the one checked), and so is a file that opening would run (a program,
    script or shortcut). The empty juce::File for anything refused. Any thread. */
juce::File localFileToOpen (const juce::String& path);

} // namespace tavrin
