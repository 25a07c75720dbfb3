#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavrin
{
namespace PopupMenuPlacement
{

/** An invisible layer over the editor's content that popup menus become children of, so they stay
    inside the plug-in window instead of floating on the desktop. It lets clicks through to its
    children only and stays on top. Message thread only. */
class Host : public juce::Component
{
public:
    Host();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Host)
};

} // namespace PopupMenuPlacement

/** Places a popup menu inside the nearest Host above its target component: it opens above the
    target when the target sits in the lower half, below it otherwise, and the Host is sized to the
    space on that side (or the whole area, inset by 4 px, when less than 48 px remain there).
    Returns the options unchanged when the target is missing or no Host is found. Message thread only. */
juce::PopupMenu::Options placePopupInHost (const juce::PopupMenu::Options& options);

/** The Host among the direct children of the component's ancestors (starting with the component
    itself), nearest first; null when there is none. */
PopupMenuPlacement::Host* findPopupHost (juce::Component* component);

namespace PopupMenuPlacement
{

/** A look-and-feel whose combo-box popups are placed by placePopupInHost. */
template <typename Base>
class LookAndFeel : public Base
{
public:
    LookAndFeel() = default;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override
    {
        return placePopupInHost (Base::getOptionsForComboBoxPopupMenu (box, label));
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace PopupMenuPlacement
} // namespace tavrin
