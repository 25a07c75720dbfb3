/*
 * Lets the user give one section its own root and scale, or return it to the song's scale. The
 * owner passes the section's and the song's keys to setScaleState. It stores them as note names
 * from noteNameList and normalised scale names, and puts the section's key in the two combo boxes
 * unless the user has already picked. hasChanges compares the combos with that stored key; the
 * result colours Apply and decides whether applyChoice reports anything. applyChoice and
 * followSongScale read their values first, then close the popover, which clears the section index
 * and the user flag, then call onApply.
 */
#include "editing/SectionScalePopover.h"

#include "editing/ChordVocabulary.h"
#include "kit/interface/ColourRules.h"
#include "kit/juce7/Fonts.h"
#include "processor/model/ScaleTable.h"

namespace
{
    /** A root note name by its pitch class, "C" for anything that is not a note name. */
    juce::String noteNameOf (const juce::String& root)
    {
        const auto pitchClass = noteNameToPitchClass (root);
        // noteNameList is indexed by pitch class, so any spelling noteNameToPitchClass accepts
        // comes back as the list's name. A negative pitch class gives "C".
        return pitchClass >= 0 ? noteNameList()[pitchClass] : juce::String ("C");
    }

    int scaleIndexOf (const juce::String& name)
    {
        const auto& table = scaleTable();

        // Searches the table for the exact name and returns -1 when the table lacks it.
        for (int i = 0; i < table.size(); ++i)
            if (table.getReference (i).name == name)
                return i;

        return -1;
    }
}

SectionScalePopover::SectionScalePopover()
{
    setWantsKeyboardFocus (true);

    songScaleButton.setTooltip ("This Section follows the song scale");
    applyButton.setTooltip ("Give this Section the chosen scale");

    for (auto* button : { &songScaleButton, &applyButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // Root ids start at 1 in list order, so an item's index equals its position in noteNameList.
    rootCombo.addItemList (noteNameList(), 1);

    for (const auto& scale : scaleTable())
        scaleCombo.addItem (scale.name, scaleCombo.getNumItems() + 1);

    rootCombo.setTitle ("Section root");
    scaleCombo.setTitle ("Section scale");

    for (auto* combo : { &rootCombo, &scaleCombo })
    {
        addAndMakeVisible (*combo);
        combo->addListener (this);
        combo->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    // A new popover starts as a section that follows the song scale.
    setScaleState (false, songRoot, songScale, songRoot, songScale);
    applyTheme();
}

SectionScalePopover::~SectionScalePopover()
{
    rootCombo.removeListener (this);
    scaleCombo.removeListener (this);
    songScaleButton.removeListener (this);
    applyButton.removeListener (this);
}

void SectionScalePopover::setTitle (const juce::String& text)
{
    title = text;
    // Sets the component title as well as the stored copy that paint draws.
    juce::Component::setTitle (text);
    repaint();
}

void SectionScalePopover::setScaleState (bool ownScale, const juce::String& sectionRootKey,
                                         const juce::String& sectionScaleName, const juce::String& songRootKey,
                                         const juce::String& songScaleName)
{
    sectionHasOwnScale = ownScale;
    songRoot = noteNameOf (songRootKey);
    songScale = normaliseScaleName (songScaleName);
    // A section that follows the song holds the song's key here, so picking that same key counts
    // as no change.
    sectionRoot = ownScale ? noteNameOf (sectionRootKey) : songRoot;
    sectionScale = ownScale ? normaliseScaleName (sectionScaleName) : songScale;

    songScaleButton.setToggleState (! ownScale, juce::dontSendNotification);
    // The tooltip names the key the section would go back to.
    songScaleButton.setTooltip (ownScale ? "Follow the song scale again (" + songRoot + " " + songScale + ")"
                                         : juce::String ("This Section follows the song scale"));

    // Code selects without notifying: ComboBox notifies asynchronously, and a late notification would be
    // taken for the user's choice.
    if (! userChangedSelection)
    {
        rootCombo.setSelectedItemIndex (noteNameList().indexOf (sectionRoot), juce::dontSendNotification);
        scaleCombo.setSelectedItemIndex (scaleIndexOf (sectionScale), juce::dontSendNotification);
    }

    colourApplyButton();
    repaint();
}

bool SectionScalePopover::hasChanges() const
{
    // Compares the shown texts: a section in D Dorian, with the combos on "D" and "Dorian", has no
    // changes.
    return rootCombo.getText() != sectionRoot || scaleCombo.getText() != sectionScale;
}

void SectionScalePopover::close()
{
    setVisible (false);
    sectionIndex = -1;
    // The flag is cleared so the next opening takes its selection from setScaleState again.
    userChangedSelection = false;

    if (onClosed)
        onClosed();
}

void SectionScalePopover::takeFocusIfNeeded()
{
    // hasKeyboardFocus (true) counts the child combos and buttons, so focus is not taken from a
    // child that already has it.
    if (isShowing() && ! hasKeyboardFocus (true))
        grabKeyboardFocus();
}

void SectionScalePopover::applyTheme()
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();

    tavrin::applyTintedButtonColours (songScaleButton, theme.colour (subtext1));

    for (auto* combo : { &rootCombo, &scaleCombo })
    {
        combo->setColour (juce::ComboBox::backgroundColourId, theme.colour (surface0));
        combo->setColour (juce::ComboBox::outlineColourId, theme.colour (surface2));
        combo->setColour (juce::ComboBox::textColourId, theme.colour (text));
        combo->setColour (juce::ComboBox::arrowColourId, theme.colour (mauve).withAlpha (0.78f));
    }

    applyButton.setColour (juce::TextButton::buttonColourId, theme.colour (surface0));
    colourApplyButton();
    repaint();
}

void SectionScalePopover::colourApplyButton()
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();
    const auto fill = theme.colour (surface0);

    // Accent text only while applying would change something.
    const auto textColour = hasChanges() ? tavrin::accentTextColour()
                                         : tavrin::readableTextColour (theme.colour (text), fill, { fill }, 4.5f, 1.0f);
    applyButton.setColour (juce::TextButton::textColourOffId, textColour);
    applyButton.setColour (juce::TextButton::textColourOnId, textColour);
}

void SectionScalePopover::paint (juce::Graphics& g)
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();
    const auto area = getLocalBounds().toFloat().reduced (0.5f);

    g.setColour (theme.colour (mantle));
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (theme.colour (surface2));
    g.drawRoundedRectangle (area, 6.0f, 1.0f);

    g.setColour (theme.colour (text));
    g.setFont (tavrin::makeFont (13.0f, true));
    g.drawText (title, 12, 8, getWidth() - 24, 18, juce::Justification::centredLeft, true);
}

bool SectionScalePopover::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }

    if (key == juce::KeyPress::returnKey)
    {
        applyChoice();
        return true;
    }

    // Other keys are left for the parent to handle.
    return false;
}

void SectionScalePopover::resized()
{
    const auto w = juce::jmax (getWidth() - 24, 0);

    // Width 280 leaves w = 256: the root combo is 64 wide at x 12, the gap is 8, and the scale
    // combo is 184 wide at x 84.
    const auto rootWidth = juce::jmin (w, 64);
    const auto gap = juce::jmin (w - rootWidth, 8);
    rootCombo.setBounds (12, 34, rootWidth, 26);
    scaleCombo.setBounds (12 + rootWidth + gap, 34, w - rootWidth - gap, 26);

    // The buttons lose height before anything else: at popover height 80 they are 10 high, and at
    // 70 or below they have no height.
    const auto buttonHeight = juce::jlimit (0, 26, getHeight() - 70);
    const auto songWidth = juce::jmin (w, 100);
    // With w = 256, the song-scale button is 100 wide at x 12, and Apply is min(156, 76) = 76 wide
    // at x 192.
    const auto applyWidth = juce::jmin (w - songWidth, 76);
    songScaleButton.setBounds (12, 70, songWidth, buttonHeight);
    applyButton.setBounds (12 + w - applyWidth, 70, applyWidth, buttonHeight);
}

void SectionScalePopover::buttonClicked (juce::Button* button)
{
    if (button == &applyButton)
        applyChoice();
    else if (button == &songScaleButton)
        followSongScale();
}

void SectionScalePopover::comboBoxChanged (juce::ComboBox*)
{
    // Code selects without notification, so only the user's picks arrive here. The flag keeps
    // setScaleState from overwriting them.
    userChangedSelection = true;
    colourApplyButton();
}

void SectionScalePopover::applyChoice()
{
    // Read before close, which sets sectionIndex to -1 and runs onClosed.
    const auto index = sectionIndex;
    const auto changed = hasChanges();
    const auto root = rootCombo.getText();
    const auto scale = scaleCombo.getText();

    if (isVisible())
        close();

    // Nothing is reported when the combos still show the section's key or no section is set;
    // Return with no change just closes.
    if (changed && index >= 0 && onApply)
        onApply (index, true, root, scale);
}

void SectionScalePopover::followSongScale()
{
    const auto index = sectionIndex;
    const auto hadOwnScale = sectionHasOwnScale;

    if (isVisible())
        close();

    // Only a section that had its own scale is reported, with ownScale false and the song's root
    // and scale.
    if (hadOwnScale && index >= 0 && onApply)
        onApply (index, false, songRoot, songScale);
}

juce::Rectangle<int> sectionScalePopoverBounds (juce::Rectangle<int> anchor)
{
    constexpr int contentWidth = 600, contentHeight = 860, margin = 8, gap = 6;
    constexpr int w = SectionScalePopover::popoverWidth, h = SectionScalePopover::popoverHeight;

    // The popover follows the anchor's left edge but stays 8 pixels inside the 600-pixel content
    // width.
    const auto x = juce::jlimit (margin, contentWidth - w - margin, anchor.getX());
    const auto below = anchor.getBottom() + gap;
    // The popover opens below the anchor with a 6-pixel gap, unless it would come within 8 pixels
    // of the bottom of the 860-pixel content; then it opens above. An anchor ending at y 840 gives
    // below = 846, which overflows for any popover taller than 6 pixels.
    const auto y = below + h > contentHeight - margin ? anchor.getY() - h - gap : below;

    return { x, y, w, h };
}
