#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Opens a web address or a local file or folder in the program the desktop chooses for it.

    The address never passes through a shell: `xdg-open` is started with an argument list, so
    characters such as `$( )`, quotes or backticks in a link (an update manifest's download
    address, say) reach the desktop as text, never as a command. JUCE 7's URL::launchInDefaultBrowser,
    Process::openDocument, File::revealToUser and HyperlinkButton all go through `/bin/sh -c`; call
    this instead.

    Accepted: http(s) addresses with a host and no control characters, and absolute
    paths of files or folders that exist. Anything else opens nothing. Returns true when the opener
    was started (not whether the desktop found a program for it). Any thread. */
bool openExternally (const juce::String& addressOrPath);

/** Opens an existing local file or folder; see openExternally (const juce::String&). To reveal a
    file, open its folder. Any thread. */
bool openExternally (const juce::File& fileOrFolder);

/** True when openExternally would start the opener for this text: an http(s) address with a host,
    or the absolute path of an existing file or folder. Any thread. */
bool isOpenableExternally (const juce::String& addressOrPath);

/** True for an http(s) address with a host (letters, digits, ".", "-", "_" or a bracketed IPv6
    literal) and no control characters. Any thread. */
bool isWebAddressWithHost (const juce::String& address);

} // namespace tavrin
