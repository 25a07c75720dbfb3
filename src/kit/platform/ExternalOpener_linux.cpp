#include "kit/platform/ExternalOpener.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace tavrin
{

namespace
{
    /** The openers started so far. xdg-open may wait for the program it starts, so nothing waits for
        it here; each later start reaps the ones that have ended, so none stays a zombie for long. */
    class StartedOpeners
    {
    public:
        bool start (const juce::String& argument)
        {
            const std::lock_guard<std::mutex> guard (lock);
            reapEnded();

            auto process = std::make_unique<juce::ChildProcess>();

            // An argument list, executed directly: no shell ever reads the address.
            if (! process->start (juce::StringArray { "xdg-open", argument }, 0))
                return false;

            running.push_back (std::move (process));
            return true;
        }

    private:
        void reapEnded()
        {
            // isRunning () collects an ended child's exit status.
            running.erase (std::remove_if (running.begin(), running.end(),
                                           [] (const auto& p) { return ! p->isRunning(); }),
                           running.end());
        }

        std::mutex lock;
        std::vector<std::unique_ptr<juce::ChildProcess>> running;
    };

    StartedOpeners& startedOpeners()
    {
        static StartedOpeners openers;
        return openers;
    }
}

juce::String webAddressToOpen (const juce::String& address)
{
    // xdg-open gets the address as one argument of an argument list: nothing to encode.
    return isWebAddressWithHost (address) ? address : juce::String();
}

juce::File localFileToOpen (const juce::String& path)
{
    // JUCE counts "~/..." as absolute; only a path that names its root is taken as it stands. A
    // Windows network ("\\host\share") or device ("\\?\") path is not local: even asking whether
    // it exists would reach out to the host.
    if (! juce::File::isAbsolutePath (path) || path.startsWithChar ('~')
        || path.startsWith ("\\\\") || path.startsWith ("//"))
        return {};

    const juce::File file (path);
    return file.exists() ? file : juce::File();
}

bool openExternally (const juce::String& addressOrPath)
{
    if (isWebAddressWithHost (addressOrPath))
        return startedOpeners().start (webAddressToOpen (addressOrPath));

    const auto local = localFileToOpen (addressOrPath);
    return local != juce::File() && startedOpeners().start (local.getFullPathName());
}

bool openExternally (const juce::File& fileOrFolder)
{
    if (fileOrFolder == juce::File() || ! fileOrFolder.exists())
        return false;

    return startedOpeners().start (fileOrFolder.getFullPathName());
}

} // namespace tavrin
