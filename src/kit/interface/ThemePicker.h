#pragma once

#include "kit/interface/SiblingThemeShare.h"
#include "kit/interface/ThemeMenu.h"

namespace tavrin
{

/** The panel in which the user tries themes: every click or arrow key shows the chosen family and
    mode at once (also in the maker's other open plug-ins while sharing is on) until Apply keeps it
    or Cancel (or Escape, or destruction) puts everything back as it was. While it exists, theme
    attachments stop polling so the preview stays. Message thread only; owned by the theme button. */
class ThemePicker : public juce::Component,
                    public theme::Listener
{
public:
    /** Starts from the current theme; shows the share switch when there are siblings. */
    ThemePicker (ThemeMenu& owningMenu, std::vector<SiblingProduct> siblings);
    ~ThemePicker() override;

    /** Called once when the picker closes, with true when it applied. */
    std::function<void (bool applied)> onClose;

    /** Applies (stores and keeps the selection) or cancels; only the first call acts. */
    void finish (bool apply);

    /** Previews a family and mode. */
    void select (ThemeSetting newSelection);

    ThemeSetting getSelection() const { return selection; }
    int getRowHeight() const { return rowHeight; }
    bool hasShareToggle() const { return shareToggle.getParentComponent() != nullptr; }

    /** Width and height the picker wants at a row height. */
    juce::Rectangle<int> preferredSize (int rowHeightToUse) const;

    /** Sizes the picker to fit `area` (the host area, already inset) next to `button`, both in the
        parent's coordinates, lowering the row height down to 18 when needed. */
    void fitAndPlace (juce::Rectangle<int> area, juce::Rectangle<int> button);

    /** The row rectangle of a family (column 0) or a mode (column 1). */
    juce::Rectangle<int> rowBounds (int column, int index) const;

    void themeChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    struct Cell
    {
        int column = 1, index = -1;
        bool operator== (const Cell& o) const { return column == o.column && index == o.index; }
        bool operator!= (const Cell& o) const { return ! operator== (o); }
    };

    juce::Font rowFont (int height) const;
    int familyColumnWidth (int height) const;
    int modeColumnWidth (int height) const;
    int rightColumnX() const;
    Cell hitTestRow (juce::Point<int> position) const;
    void setButtonColours();
    void paintRow (juce::Graphics&, int column, int index);

    ThemeMenu& menu;
    SiblingThemeShare share;
    ThemeSetting remembered, selection;
    juce::TextButton cancelButton { "Cancel" }, applyButton { "Apply" };
    juce::ToggleButton shareToggle { "Use it in my other TAVRIN plugins too" };
    Cell hover;
    int rowHeight = 24;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThemePicker)
};

} // namespace tavrin
