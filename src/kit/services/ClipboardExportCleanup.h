#pragma once

#include <juce_core/juce_core.h>

namespace tavrin
{

/** Removes the export folders a drag, copy or save left behind more than a day before `now`: only folders of
    the form `<exportsRoot>/<label>/<id>`, where id is the 32 lowercase hexadecimal digits the export folder
    maker gives, and only real folders: a symbolic link (the root, a label or an id) is never followed nor
    removed, and links inside an old folder are removed as links. Newer folders stay, since a host may still
    read a file it was handed. Returns how many folders were removed. Any thread. */
int removeOldClipboardExports (const juce::File& exportsRoot, juce::Time now);

/** Runs removeOldClipboardExports with the current time the first time it is called in this process; later
    calls do nothing. Any thread. */
void removeOldClipboardExportsOnce (const juce::File& exportsRoot);

} // namespace tavrin
