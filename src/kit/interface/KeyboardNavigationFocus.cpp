/*
 * Keeps one process-wide flag saying whether the user is navigating by keyboard. A Tracker on a
 * root component sets it on Tab and clears it on any mouse press inside the root. Each change
 * repaints the focused component and its ancestors so their focus rings follow.
 */
#include "kit/interface/KeyboardNavigationFocus.h"

namespace tavrin
{

bool keyboardNavigationActive = false;

namespace
{
    void repaintFocusChain()
    {
        // Walks from the focused component up through its parents; nothing is repainted when no
        // component has focus.
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            c->repaint();
    }
}

namespace KeyboardNavigationFocus
{

Tracker::Tracker (juce::Component& rootToWatch) : root (rootToWatch)
{
    // The true lets presses on any descendant reach mouseDown. The root must outlive the tracker,
    // whose destructor removes both listeners.
    root.addMouseListener (this, true);
    root.addKeyListener (this);
}

Tracker::~Tracker()
{
    root.removeKeyListener (this);
    root.removeMouseListener (this);
}

bool Tracker::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key.getKeyCode() == juce::KeyPress::tabKey && ! keyboardNavigationActive)
    {
        keyboardNavigationActive = true;
        repaintFocusChain();
    }

    // Returning false lets Tab continue on to normal focus traversal.
    return false;
}

void Tracker::mouseDown (const juce::MouseEvent&)
{
    if (keyboardNavigationActive)
    {
        keyboardNavigationActive = false;
        repaintFocusChain();
    }
}

} // namespace KeyboardNavigationFocus
} // namespace tavrin
