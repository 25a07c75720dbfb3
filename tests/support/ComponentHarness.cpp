/*
 * Drives a component shown in its own desktop window by feeding synthetic mouse, wheel and key
 * events straight into that window's peer. Every mouse gesture ends in send, which records the
 * last position, mirrors the modifiers into the global ModifierKeys and stamps each event with a
 * strictly rising time from nextTime. The constructor finishes only once the window is mapped and
 * focused, or each wait has run out. The destructor lets go of any held button and takes the
 * window off the desktop only if the harness put it there.
 */
#include "support/ComponentHarness.h"
#include "support/PrepareDisplay.h"

ComponentHarness::ComponentHarness (juce::Component& shownComponent, juce::Rectangle<int> bounds)
    : shown (shownComponent)
{
    wasOnDesktop = shown.isOnDesktop();

    // A non-empty bounds wins; otherwise a component with no size gets 400 by 300 so its window
    // can be shown.
    if (! bounds.isEmpty())
        shown.setBounds (bounds);
    else if (shown.getBounds().isEmpty())
        shown.setSize (400, 300);

    // Only a component that was not already on the desktop gets a window here, and only that one
    // is removed again by the destructor.
    if (! wasOnDesktop)
        shown.addToDesktop (0);

    shown.setVisible (true);
    waitUntil ([this] { return shown.getPeer() != nullptr && shown.isShowing(); }, 5000);

    // A window the X server has not yet mapped cannot take input focus, and JUCE then refuses every
    // component's focus grab: wait until the window holds focus, as a user's click would have given it.
    waitUntil ([this]
    {
        if (peer().isFocused())
            return true;

        shown.toFront (true);
        pump (10);
        return peer().isFocused();
    }, 5000);
    settle();
}

ComponentHarness::~ComponentHarness()
{
    // A gesture left half-done would keep a button down for whatever comes next, so it is released
    // here and the global modifiers are cleared.
    if (heldButtons.isAnyMouseButtonDown())
        release (lastPosition - shown.getScreenPosition().toFloat(), nullptr);

    juce::ModifierKeys::currentModifiers = {};

    if (! wasOnDesktop && shown.isOnDesktop())
        shown.removeFromDesktop();
}

bool ComponentHarness::displayAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

juce::ComponentPeer& ComponentHarness::peer() const
{
    auto* p = shown.getPeer();
    jassert (p != nullptr);
    return *p;
}

juce::int64 ComponentHarness::nextTime()
{
    // Timestamps rise by at least one millisecond per event even when the clock has not moved. For
    // example, lastTime 5000 and a clock reading 4990 give 5001. clockOffset, raised by
    // separateGestures, pushes times a second ahead so two clicks are not read as one
    // double-click.
    lastTime = juce::jmax (juce::Time::currentTimeMillis() + clockOffset, lastTime + 1);
    return lastTime;
}

juce::Point<float> ComponentHarness::toPeer (juce::Point<float> position, juce::Component* relativeTo) const
{
    if (relativeTo == nullptr || relativeTo == &shown)
        return position;

    // Converts from relativeTo's coordinates into the shown component's, the space that send hands
    // to the peer.
    return shown.getLocalPoint (relativeTo, position);
}

void ComponentHarness::send (juce::Point<float> peerPosition, juce::ModifierKeys mods)
{
    lastPosition = peerPosition;
    juce::ModifierKeys::currentModifiers = mods;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peerPosition, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             nextTime());
}

void ComponentHarness::move (juce::Point<float> position, juce::Component* relativeTo)
{
    send (toPeer (position, relativeTo), heldButtons);
}

void ComponentHarness::press (juce::Point<float> position, juce::Component* relativeTo, juce::ModifierKeys mods)
{
    const auto at = toPeer (position, relativeTo);
    // If mods holds no mouse button the left one is added, so shift alone becomes shift plus the
    // left button.
    const auto keys = mods.withOnlyMouseButtons().isAnyMouseButtonDown() ? mods
                                                                           : mods.withFlags (juce::ModifierKeys::leftButtonModifier);
    send (at, heldButtons.withoutMouseButtons());   // arrive first, as a real pointer does
    heldButtons = keys;
    send (at, heldButtons);
}

void ComponentHarness::dragTo (juce::Point<float> position, juce::Component* relativeTo, int steps)
{
    const auto from = lastPosition;
    const auto to = toPeer (position, relativeTo);
    // At least one step is taken. For example, 4 steps from x 0 to x 8 send 2, 4, 6 and 8, the
    // last landing exactly on the target.
    steps = juce::jmax (1, steps);

    for (int i = 1; i <= steps; ++i)
        send (from + (to - from) * ((float) i / (float) steps), heldButtons);
}

void ComponentHarness::release (juce::Point<float> position, juce::Component* relativeTo)
{
    const auto at = toPeer (position, relativeTo);
    if (at != lastPosition)
        send (at, heldButtons);

    heldButtons = heldButtons.withoutMouseButtons();
    send (at, heldButtons);
}

void ComponentHarness::click (juce::Point<float> position, juce::Component* relativeTo, juce::ModifierKeys mods)
{
    press (position, relativeTo, mods);
    release (position, relativeTo);
}

void ComponentHarness::rightClick (juce::Point<float> position, juce::Component* relativeTo)
{
    click (position, relativeTo, juce::ModifierKeys::rightButtonModifier);
}

void ComponentHarness::doubleClick (juce::Point<float> position, juce::Component* relativeTo)
{
    click (position, relativeTo);
    // Both clicks carry nearby timestamps from nextTime with no separateGestures between them, so
    // JUCE reads them as a double-click.
    click (position, relativeTo);
}

void ComponentHarness::wheel (juce::Point<float> position, float deltaY, juce::Component* relativeTo)
{
    const auto at = toPeer (position, relativeTo);
    // The pointer moves to the wheel position first, so the wheel goes to the component under it.
    send (at, heldButtons);

    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, nextTime(), details);
}

void ComponentHarness::exit()
{
    // The point (-100, -100) lies outside the shown component, so JUCE delivers an exit to
    // whatever was under the pointer.
    send ({ -100.0f, -100.0f }, heldButtons);
}

void ComponentHarness::releaseNativeDrag (juce::Point<int> screenPosition)
{
    releaseLeftButtonAt (peer().getNativeHandle(), screenPosition.x, screenPosition.y);
    settle();
    waitUntil ([] { return ! juce::Desktop::getInstance().getMainMouseSource().isDragging(); }, 5000);
    // After the window system's own release, the held buttons, the last position (from screen to
    // local coordinates) and the global modifiers are brought in line, so later gestures start
    // from the drop point.
    heldButtons = heldButtons.withoutMouseButtons();
    lastPosition = shown.getLocalPoint (nullptr, screenPosition).toFloat();
    juce::ModifierKeys::currentModifiers = heldButtons;
}

void ComponentHarness::movePointerOnScreen (juce::Point<int> screenPosition)
{
    warpPointer (screenPosition.x, screenPosition.y);
    settle();
}

bool ComponentHarness::isPointerFree()
{
    return ::isPointerFree();
}

void ComponentHarness::clickOn (juce::Component& target, juce::ModifierKeys mods)
{
    click (target.getLocalBounds().getCentre().toFloat(), &target, mods);
}

bool ComponentHarness::key (const juce::KeyPress& keyPress)
{
    juce::ModifierKeys::currentModifiers = keyPress.getModifiers();
    const auto used = peer().handleKeyPress (keyPress);
    juce::ModifierKeys::currentModifiers = {};
    return used;
}

bool ComponentHarness::key (int keyCode, juce::ModifierKeys mods, juce::juce_wchar character)
{
    return key (juce::KeyPress (keyCode, mods, character));
}

void ComponentHarness::typeText (const juce::String& text)
{
    for (auto character : text)
    {
        // A newline is sent as the return key; every other character uses its own code as the key
        // code.
        const auto code = character == '\n' ? juce::KeyPress::returnKey : (int) character;
        key (juce::KeyPress (code, {}, character));
    }
}

bool ComponentHarness::focus (juce::Component& target)
{
    target.setWantsKeyboardFocus (true);

    // Until the X server has given the window input focus, JUCE refuses the grab; and a focus-in still on
    // its way hands focus to the window's default component: so grab, deliver what is pending, check again.
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (target.hasKeyboardFocus (false))
        {
            settle();

            // Only focus that survives the pending window events counts. Otherwise the loop grabs
            // again until the five-second deadline, then returns false.
            if (target.hasKeyboardFocus (false))
                return true;
        }

        if (auto* p = shown.getPeer(); p != nullptr && ! p->isFocused())
            shown.toFront (true);

        target.grabKeyboardFocus();
        pump (10);
    }

    return false;
}

void ComponentHarness::settle()
{
    auto* p = shown.getPeer();
    deliverPendingWindowEvents (p != nullptr ? p->getNativeHandle() : nullptr);
}

void ComponentHarness::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
