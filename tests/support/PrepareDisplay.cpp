#include "support/PrepareDisplay.h"

// JUCE's X11 declarations, for its own display connection.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sys/types.h>
#include <unistd.h>

namespace
{
    /** JUCE's own apps install a handler that lets an X error pass, for a window another program destroyed
        between two requests; a test process is no JUCE app, so without this Xlib's default handler would end
        the whole process over another test's closed window. */
    int letXErrorsPass (Display*, XErrorEvent*)
    {
        return 0;
    }

    struct PointerAt
    {
        int x, y, screenX, screenY;
    };

    /** Fills what a motion and a button event of the left button held at one point share. */
    template <typename PointerEvent>
    void placePointerEvent (PointerEvent& event, int type, Display* display, Window window, PointerAt at)
    {
        event.type = type;
        event.window = window;
        event.root = DefaultRootWindow (display);
        event.x = at.x;
        event.y = at.y;
        event.x_root = at.screenX;
        event.y_root = at.screenY;
        event.state = Button1Mask;
        event.same_screen = True;
    }
}

void prepareDisplayForWindows()
{
    static Display* keptOpen = nullptr;
    if (keptOpen != nullptr)
        return;

    XSetErrorHandler (letXErrorsPass);
    keptOpen = XOpenDisplay (nullptr);
    if (keptOpen == nullptr)
        return;   // no display: windowed tests skip themselves

    const char* names[] { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                          "_NET_WM_PING", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                          "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                          "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                          "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" };

    for (auto* name : names)
        XInternAtom (keptOpen, name, False);

    XSync (keptOpen, False);
}

void deliverPendingWindowEvents (void* nativeWindow)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    const auto deadline = juce::Time::getMillisecondCounter() + 2000;

    for (;;)
    {
        {
            juce::XWindowSystemUtilities::ScopedXLock xLock;
            XSync (display, False);

            // XSync leaves the answers in Xlib's queue, where JUCE only looks when its socket wakes it:
            // a message of our own to our own window wakes it to read them all. Any other reader of the
            // socket (JUCE asking the server something) may take the wake into the queue unseen, so it is
            // sent again until the queue is empty.
            if (XEventsQueued (display, QueuedAlready) == 0 || nativeWindow == nullptr)
                return;

            XEvent wake {};
            wake.xclient.type = ClientMessage;
            wake.xclient.window = (Window) (juce::pointer_sized_uint) nativeWindow;
            wake.xclient.message_type = XInternAtom (display, "VELTRANE_TEST_WAKE", False);
            wake.xclient.format = 32;
            XSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
            XFlush (display);
        }

        if (juce::Time::getMillisecondCounter() > deadline)
            return;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

void warpPointer (int screenX, int screenY)
{
    // A connection of its own: JUCE's stays untouched, and XSync makes the move happen before we return.
    if (auto* display = XOpenDisplay (nullptr))
    {
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, screenX, screenY);
        XSync (display, False);
        XCloseDisplay (display);
    }
}

void releaseLeftButtonAt (void* nativeWindow, int screenX, int screenY)
{
    auto* display = nativeWindow != nullptr ? XOpenDisplay (nullptr) : nullptr;

    if (display == nullptr)
        return;

    const auto window = (Window) (juce::pointer_sized_uint) nativeWindow;
    int x = 0, y = 0;
    Window child = None;
    XTranslateCoordinates (display, DefaultRootWindow (display), window, screenX, screenY, &x, &y, &child);

    // Sent with no event mask, an event goes to the program that made the window: JUCE reads it as the
    // server's own.
    XEvent motion {};
    placePointerEvent (motion.xmotion, MotionNotify, display, window, { x, y, screenX, screenY });
    XSendEvent (display, window, False, NoEventMask, &motion);

    XEvent release {};
    placePointerEvent (release.xbutton, ButtonRelease, display, window, { x, y, screenX, screenY });
    release.xbutton.button = Button1;
    XSendEvent (display, window, False, NoEventMask, &release);

    XSync (display, False);
    XCloseDisplay (display);
}

bool isPointerFree()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return true;

    const auto root = DefaultRootWindow (display);
    const auto free = XGrabPointer (display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                    CurrentTime) == GrabSuccess;

    if (free)
        XUngrabPointer (display, CurrentTime);

    XSync (display, False);
    XCloseDisplay (display);
    return free;
}

bool canSaveWindowPng()
{
    return true;
}

bool saveWindowPng (void* nativeWindow, const char* pngPath)
{
    auto* display = nativeWindow != nullptr ? XOpenDisplay (nullptr) : nullptr;

    if (display == nullptr)
        return false;

    const auto window = (Window) (juce::pointer_sized_uint) nativeWindow;
    XWindowAttributes attributes {};
    XImage* shot = nullptr;

    // The screen's own pixels (the test display's 24-bit colours): a child window drawn by someone else is
    // part of them.
    if (XGetWindowAttributes (display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
        shot = XGetImage (display, window, 0, 0, (unsigned int) attributes.width, (unsigned int) attributes.height,
                          AllPlanes, ZPixmap);

    auto written = false;

    if (shot != nullptr)
    {
        juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);

        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto pixel = XGetPixel (shot, x, y);
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 8), (juce::uint8) pixel));
            }

        XDestroyImage (shot);

        const juce::File file (pngPath);
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream out (file);
        written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    XCloseDisplay (display);
    return written;
}

int keepDisplayOpen (const char* pidFile)
{
    const auto child = fork();

    if (child < 0)
        return 1;

    if (child == 0)
    {
        // Detached, with no pipe of ctest's left open, so the fixture's setup ends at once.
        setsid();
        const auto devNull = open ("/dev/null", O_RDWR);
        dup2 (devNull, 0);
        dup2 (devNull, 1);
        dup2 (devNull, 2);
        alarm (2 * 60 * 60);

        prepareDisplayForWindows();
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            _exit (0);

        // Blocks until the display goes away; Xlib's I/O error handler then ends the process.
        for (;;)
        {
            XEvent event;
            XNextEvent (display, &event);
        }
    }

    std::ofstream (pidFile) << child << "\n";
    return 0;
}

int releaseDisplay (const char* pidFile)
{
    pid_t holder = 0;

    if (std::ifstream (pidFile) >> holder && holder > 0)
        kill (holder, SIGTERM);

    std::remove (pidFile);
    return 0;
}
