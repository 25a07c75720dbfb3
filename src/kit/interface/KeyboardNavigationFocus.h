#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{

/** True once the user pressed Tab, false again after the next mouse press in an editor.
    Components draw focus rings only while it is set, so mouse users never see them.
    Shared by every editor of the plug-in in the process; message thread only. */
extern bool keyboardNavigationActive;

namespace KeyboardNavigationFocus
{
    /** Watches a root component: Tab switches focus rings on, a mouse press anywhere inside switches
        them off; either way the focused component and its parents repaint. It never consumes a key.
        Message thread only; the root must outlive the tracker. */
    class Tracker : public juce::MouseListener,
                    public juce::KeyListener
    {
    public:
        explicit Tracker (juce::Component& root);
        ~Tracker() override;

        bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
        void mouseDown (const juce::MouseEvent& event) override;

    private:
        juce::Component& root;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tracker)
    };
}

} // namespace tavrin
