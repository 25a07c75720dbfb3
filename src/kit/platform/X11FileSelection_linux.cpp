/*
 * Publishes one file on the X11 CLIPBOARD selection through a private display connection served by
 * its own thread. X11FileSelection lazily makes one Owner under ownerLock; Owner::open connects,
 * creates a hidden window, interns the atoms and starts the thread. publish stores the four text
 * forms under the Owner's lock, writes a byte to a wake pipe and waits; the thread copies the
 * forms, takes the selection with a server time stamp and signals the result. The thread then
 * answers TARGETS, TIMESTAMP and form requests until a SelectionClear shows another owner, after
 * which it drops its bytes and reports no ownership.
 */
#include "kit/platform/X11FileSelection.h"

#include "kit/platform/FileUriList.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace tavrin
{

/** The display connection, hidden window and event thread. Only the event thread touches the display
    once it runs; publish () hands its data over under the lock and waits for the answer. */
class X11FileSelection::Owner : private juce::Thread
{
public:
    Owner() : juce::Thread ("Clipboard owner") {}

    ~Owner() override
    {
        // The thread sleeps in poll, so it is woken through the pipe after the exit flag is set,
        // and stopped before the display it uses is closed.
        signalThreadShouldExit();
        wake();
        stopThread (4000);

        if (display != nullptr)
        {
            if (window != 0)
                XDestroyWindow (display, window);

            XCloseDisplay (display);
        }

        for (auto fd : wakePipe)
            if (fd >= 0)
                ::close (fd);
    }

    /** Opens the display and starts the thread; an empty string on success. Caller's thread, once. */
    juce::String open()
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return "Opening clipboard failed (no display).";

        // The pipe lets other threads break the event thread out of its poll on the display
        // socket.
        if (::pipe (wakePipe) != 0)
            return "Opening clipboard failed (" + juce::String (std::strerror (errno)) + ").";

        const auto screen = DefaultScreen (display);
        // The 1x1 window is never mapped here; it exists to own the selection and to receive
        // property notifications.
        window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, 1, 1, 0, 0, 0);
        // PropertyChangeMask is what delivers the PropertyNotify that serverTime waits for.
        XSelectInput (display, window, PropertyChangeMask);

        const auto atom = [this] (const char* name) { return XInternAtom (display, name, False); };
        clipboard = atom ("CLIPBOARD");
        targets = atom ("TARGETS");
        timestamp = atom ("TIMESTAMP");
        stampProperty = atom ("TAVRIN_CLIPBOARD_TIME");
        // The order of these targets is the order of the texts built in publish and
        // takePublishRequest: URI list, GNOME copied files, then the URI list again for both text
        // targets.
        forms = { { atom ("text/uri-list"), {} },
                  { atom ("x-special/gnome-copied-files"), {} },
                  { atom ("UTF8_STRING"), {} },
                  { atom ("text/plain;charset=utf-8"), {} } };
        XFlush (display);

        startThread();
        return {};
    }

    /** Hands the forms of one file to the event thread and waits for it to take the selection. */
    juce::String publish (const juce::File& file)
    {
        const auto uriList = FileUriList::toText ({ file });
        const juce::String texts[] { uriList, "copy\n" + FileUriList::toUri (file), uriList, uriList };

        {
            const std::lock_guard<std::mutex> guard (lock);

            for (size_t i = 0; i < forms.size(); ++i)
                pendingForms[i] = texts[i];

            publishRequested = true;
            offered = file;
            publishResult = {};
            // The event is reset under the lock before the wake, so a signal left from an earlier
            // request cannot satisfy this wait; being manual-reset, it stays signalled until then.
            publishDone.reset();
        }

        wake();

        // Wait up to 5000 ms; on time-out the request may still be carried out later.
        if (! publishDone.wait (5000))
            return "Publishing file failed (the clipboard did not answer).";

        const std::lock_guard<std::mutex> guard (lock);
        return publishResult;
    }

    bool owns() const noexcept { return owning.load(); }

    juce::File offeredFile() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return owning.load() ? offered : juce::File();
    }

private:
    struct Form
    {
        Atom target;
        juce::MemoryBlock bytes;
    };

    void wake()
    {
        if (wakePipe[1] >= 0)
        {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
        }
    }

    void run() override
    {
        while (! threadShouldExit())
        {
            // Each pass takes a waiting publish first, then every queued X event, then flushes the
            // replies before sleeping.
            takePublishRequest();

            // Events Xlib has already read into its queue would not wake poll, so they are drained
            // before sleeping.
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                handle (event);
            }

            XFlush (display);

            pollfd fds[2] { { ConnectionNumber (display), POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

            // Up to 64 bytes are drained at once, so several wakes before the thread runs become
            // one pass.
            if (::poll (fds, 2, -1) > 0 && (fds[1].revents & POLLIN) != 0)
            {
                char drain[64];
                [[maybe_unused]] const auto got = ::read (wakePipe[0], drain, sizeof (drain));
            }
        }
    }

    void takePublishRequest()
    {
        juce::String texts[4];

        {
            // The texts are copied under the lock and turned into bytes outside it, so publish
            // callers are not held while X calls run.
            const std::lock_guard<std::mutex> guard (lock);

            if (! publishRequested)
                return;

            publishRequested = false;

            for (size_t i = 0; i < forms.size(); ++i)
                texts[i] = pendingForms[i];
        }

        for (size_t i = 0; i < forms.size(); ++i)
        {
            forms[i].bytes.reset();
            forms[i].bytes.append (texts[i].toRawUTF8(), texts[i].getNumBytesAsUTF8());
        }

        // The same server time is used to take the selection and to answer TIMESTAMP requests.
        ownedSince = serverTime();
        XSetSelectionOwner (display, clipboard, window, ownedSince);
        // XSetSelectionOwner reports no failure, so ownership is confirmed by asking the server
        // who owns the clipboard.
        const auto taken = XGetSelectionOwner (display, clipboard) == window;
        owning = taken;

        const std::lock_guard<std::mutex> guard (lock);
        // The result is set under the lock before the signal, so publish reads it only once it is
        // final.
        publishResult = taken ? juce::String() : juce::String ("Publishing file failed (the display refused the clipboard).");
        publishDone.signal();
    }

    // The selection needs a real time stamp: append nothing to a property of our window and read the
    // server's time from the notification. Other events stay queued for the loop.
    Time serverTime()
    {
        XChangeProperty (display, window, stampProperty, XA_STRING, 8, PropModeAppend, nullptr, 0);

        XEvent event;
        // XIfEvent blocks until the matching PropertyNotify arrives and leaves all other events in
        // the queue.
        XIfEvent (display, &event, [] (Display*, XEvent* e, XPointer arg)
        {
            const auto* self = reinterpret_cast<const Owner*> (arg);
            return (e->type == PropertyNotify && e->xproperty.window == self->window
                    && e->xproperty.atom == self->stampProperty) ? True : False;
        }, reinterpret_cast<XPointer> (this));

        return event.xproperty.time;
    }

    void handle (const XEvent& event)
    {
        // A clear that was queued before we took the clipboard again is stale: ask who owns it now.
        if (event.type == SelectionClear && event.xselectionclear.selection == clipboard
            && XGetSelectionOwner (display, clipboard) != window)
        {
            // Another program took the clipboard: nothing to offer any more.
            owning = false;

            // The target atoms stay, so a later publish refills the same forms.
            for (auto& form : forms)
                form.bytes.reset();
        }
        else if (event.type == SelectionRequest)
        {
            answer (event.xselectionrequest);
        }
    }

    void answer (const XSelectionRequestEvent& request)
    {
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = request.display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;

        // Obsolete clients name no property: the target's name serves.
        const auto property = request.property != None ? request.property : request.target;
        // Many clients send a stale time with their request: it is not held against them.
        if (owning && request.selection == clipboard)
        {
            if (request.target == targets)
            {
                // TARGETS lists itself, TIMESTAMP and the four form targets, six atoms in all.
                std::vector<Atom> targetList { targets, timestamp };

                for (const auto& form : forms)
                    targetList.push_back (form.target);

                XChangeProperty (display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (targetList.data()), (int) targetList.size());
                reply.xselection.property = property;
            }
            else if (request.target == timestamp)
            {
                // Format-32 property data is passed to Xlib as an array of long, hence the
                // widening.
                const long stamp = (long) ownedSince;
                XChangeProperty (display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                                 reinterpret_cast<const unsigned char*> (&stamp), 1);
                reply.xselection.property = property;
            }
            else
            {
                // A file path is far below the largest single request; larger data is refused rather
                // than sent in increments.
                const auto limit = (size_t) XMaxRequestSize (display) * 4 - 64;

                for (const auto& form : forms)
                {
                    if (form.target == request.target && form.bytes.getSize() <= limit)
                    {
                        XChangeProperty (display, request.requestor, property, form.target, 8, PropModeReplace,
                                         static_cast<const unsigned char*> (form.bytes.getData()), (int) form.bytes.getSize());
                        reply.xselection.property = property;
                    }
                }
            }
        }

        // A reply is always sent; its property stays None when the request was not met, which
        // tells the requestor it failed.
        XSendEvent (display, request.requestor, False, NoEventMask, &reply);
    }

    Display* display = nullptr;
    Window window = 0;
    int wakePipe[2] { -1, -1 };
    Atom clipboard = None, targets = None, timestamp = None, stampProperty = None;
    // Each form pairs a target atom with the UTF-8 bytes sent for it.
    std::vector<Form> forms;   // event thread only, once running
    // ownedSince stays CurrentTime until the first publish takes the selection.
    Time ownedSince = CurrentTime;
    std::atomic<bool> owning { false };

    mutable std::mutex lock;
    juce::File offered;             // guarded by lock
    juce::String pendingForms[4];   // guarded by lock
    bool publishRequested = false;  // guarded by lock
    juce::String publishResult;     // guarded by lock
    // Constructed as manual-reset.
    juce::WaitableEvent publishDone { true };

    JUCE_DECLARE_NON_COPYABLE (Owner)
};

//==============================================================================
X11FileSelection& X11FileSelection::getInstance()
{
    // A function-local static, so its construction on first use is thread-safe.
    static X11FileSelection instance;
    return instance;
}

X11FileSelection::X11FileSelection() = default;
X11FileSelection::~X11FileSelection() = default;

juce::String X11FileSelection::publish (const juce::File& file)
{
    {
        const std::lock_guard<std::mutex> guard (ownerLock);

        if (owner == nullptr)
        {
            // A failed open discards the Owner, so the next publish tries to open again.
            auto opened = std::make_unique<Owner>();
            const auto failure = opened->open();

            if (failure.isNotEmpty())
                return failure;

            owner = std::move (opened);
        }
    }

    // The wait of up to five seconds runs outside ownerLock, so ownsSelection and ownedFile are
    // not blocked by it; once set, owner is never replaced.
    return owner->publish (file);
}

juce::File X11FileSelection::ownedFile() const
{
    const std::lock_guard<std::mutex> guard (ownerLock);
    return owner != nullptr ? owner->offeredFile() : juce::File();
}

bool X11FileSelection::ownsSelection() const
{
    const std::lock_guard<std::mutex> guard (ownerLock);
    return owner != nullptr && owner->owns();
}

} // namespace tavrin
