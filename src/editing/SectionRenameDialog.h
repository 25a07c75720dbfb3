#pragma once

#include "editing/PanelComponent.h"

#include <functional>

/** The "Rename Section" panel: one name field with "Rename" and "Cancel". A blank name is refused with a
    status message and the dialog stays open; a name is reported trimmed after the dialog has closed.
    The owner calls setSection, shows and places the dialog, then focusNameField.
    Message thread only. */
class SectionRenameDialog : public PanelComponent,
                            private juce::Button::Listener
{
public:
    SectionRenameDialog();
    ~SectionRenameDialog() override;

    /** A non-empty name was committed for the section (called after the dialog hid itself). */
    std::function<void (int sectionIndex, const juce::String& name)> onRenamed;

    /** A message for the editor's status line. */
    std::function<void (const juce::String& message)> onStatus;

    /** The dialog hid itself. */
    std::function<void()> onClosed;

    /** Which section is renamed, and its current name put into the field (without notification). */
    void setSection (int index, const juce::String& currentName);
    int getSectionIndex() const noexcept { return sectionIndex; }

    /** Gives the name field the keyboard focus with all its text selected; only once the dialog shows. */
    void focusNameField();

    /** Recolours the field and the buttons from the current theme (the editor calls it on theme changes). */
    void applyTheme();

    juce::TextEditor nameField;
    juce::TextButton renameButton { "Rename" };
    juce::TextButton cancelButton { "Cancel" };

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void buttonClicked (juce::Button* button) override;
    void commit();
    void cancel();

    int sectionIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SectionRenameDialog)
};
