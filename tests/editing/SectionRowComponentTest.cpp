/*
 * Exercises the section chip row: which sections get a chip at a given width, the menu listing the
 * ones that do not fit, and the bounds of chips and popover anchors. On a real display it also
 * covers press, double click, right click, hover, drag and painting. CallLog installs a recorder
 * on every row callback, so a test can compare the full ordered list of reports. Hover reports are
 * frequent, and most tests strip them before comparing. Sections are built with sectionsNamed and
 * read back with namesOf, so a reorder shows as a changed name sequence.
 */
#include "editing/SectionRowComponent.h"
#include "kit/interface/ColourRules.h"
#include "kit/interface/InterfaceTestSupport.h"
#include "kit/interface/ThemeTestSupport.h"
#include "support/ComponentHarness.h"

namespace Geometry = SectionRowGeometry;

namespace
{
    // Builds default sections that differ only in their names.
    SectionList sectionsNamed (std::initializer_list<const char*> names)
    {
        SectionList sections;
        for (auto* name : names)
        {
            SectionMode::SectionData section;
            section.name = name;
            sections.add (section);
        }
        return sections;
    }

    juce::StringArray namesOf (const SectionList& sections)
    {
        juce::StringArray names;
        for (const auto& section : sections)
            names.add (section.name);
        return names;
    }

    /** The centre of a section's chip, for injected mouse events. */
    juce::Point<float> chipCentre (const SectionRowComponent& row, int sectionIndex)
    {
        return row.getChipBounds (sectionIndex).getCentre().toFloat();
    }

    /** Every call the row makes, in order, as readable text. */
    struct CallLog
    {
        // Replaces any callbacks already set on the row; the lambdas capture this, so the log must
        // outlive any call the row makes through them.
        explicit CallLog (SectionRowComponent& row)
        {
            row.onSectionSelected = [this] (int i) { calls.add ("selected " + juce::String (i)); };
            row.onSectionDoubleClicked = [this] (int i) { calls.add ("double " + juce::String (i)); };
            row.onSectionsReordered = [this] { calls.add ("reordered"); };
            row.onAddSectionClicked = [this] { calls.add ("add"); };
            row.onSectionHoverChanged = [this] { calls.add ("hover"); };
            row.onSectionContextMenu = [this] (int i, juce::Component* source, juce::Point<int> at)
            {
                calls.add ("menu " + juce::String (i));
                // Keeps the latest menu source and screen position so a test can check where the
                // menu would open.
                menuSource = source;
                menuPosition = at;
            };
        }

        juce::StringArray calls;
        juce::Component* menuSource = nullptr;
        juce::Point<int> menuPosition;
    };
}

//==============================================================================
TEST (SectionRowComponent, MoreSectionsMenuListsHiddenSectionsWithTitlesAndTick)
{
    SectionRowComponent row;
    row.setSize (120, 24);   // one chip only, so the selection may be hidden
    row.setSections (sectionsNamed ({ "Intro", "V - Verse", "Chorus", "Bridge", "Outro", "Tag" }));
    row.setSelectedIndex (3);

    juce::StringArray items;
    // Item IDs are the section index plus one. A name without a letter prefix gets one from its
    // position, so Chorus at index 2 becomes C - Chorus, while V - Verse is shown as given. Only
    // the hidden sections 1 to 5 are listed, and the selected index 3 is the ticked one.
    const auto menu = row.createMoreSectionsMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }

    EXPECT_EQ (items, juce::StringArray ({ "2 V - Verse", "3 C - Chorus", "4 D - Bridge *", "5 E - Outro",
                                          "6 F - Tag" }));
}

TEST (SectionRowComponent, ChoosingFromTheMoreSectionsMenuSelectsAndReports)
{
    SectionRowComponent row;
    row.setSize (330, 24);
    row.setSections (sectionsNamed ({ "A", "B", "C", "D", "E", "F" }));
    row.setSelectedIndex (0);
    CallLog log (row);

    row.moreSectionsItemChosen (0);   // dismissed
    EXPECT_EQ (row.getSelectedIndex(), 0);

    // ID 6 selects index 5. To keep the selection on screen, index 5 takes the last visible slot
    // and index 4 becomes the hidden one.
    row.moreSectionsItemChosen (6);
    EXPECT_EQ (row.getSelectedIndex(), 5);
    EXPECT_EQ (row.computeChipLayout().visibleIndexes, juce::Array<int> ({ 0, 1, 2, 3, 5 }));
    EXPECT_EQ (row.hiddenSectionIndexes (row.computeChipLayout()), juce::Array<int> ({ 4 }));

    row.moreSectionsItemChosen (6);   // already selected: still reported
    row.moreSectionsItemChosen (40);  // the list shrank while the menu was open
    // The out-of-range ID 40 is ignored, but choosing the current selection again is reported
    // again.
    EXPECT_EQ (log.calls, juce::StringArray ({ "selected 5", "selected 5" }));

    // A result that arrives after the row has gone does nothing.
    int reports = 0;
    auto doomed = std::make_unique<SectionRowComponent>();
    doomed->setSections (sectionsNamed ({ "A", "B", "C", "D", "E", "F" }));
    doomed->onSectionSelected = [&] (int) { ++reports; };
    juce::Component::SafePointer<SectionRowComponent> pointer (doomed.get());
    // The static handler goes through a SafePointer: the first call reaches the row, and the
    // second finds it deleted and reports nothing.
    SectionRowComponent::moreSectionsMenuFinished (pointer, 6);
    doomed.reset();
    SectionRowComponent::moreSectionsMenuFinished (pointer, 6);
    EXPECT_EQ (reports, 1);
}

TEST (SectionRowComponent, ChipBoundsAndPopoverAnchor)
{
    SectionRowComponent row;
    row.setSize (330, 24);
    row.setSections (sectionsNamed ({ "A", "B", "C", "D", "E", "F" }));
    row.setSelectedIndex (0);

    // At width 330 with index 0 selected, five chips fit: chip 1 starts at 53 and is 50 wide, and
    // hidden chip 5 has empty bounds. A hidden chip's anchor falls back to the row's full width,
    // and in a 60 px tall row that fallback is 36 px high.
    EXPECT_EQ (row.getChipBounds (1), juce::Rectangle<int> (53, 0, 50, 24));
    EXPECT_TRUE (row.getChipBounds (5).isEmpty());
    EXPECT_EQ (row.getAnchorBounds (1), row.getChipBounds (1));
    EXPECT_EQ (row.getAnchorBounds (5), juce::Rectangle<int> (0, 0, 330, 24));

    row.setSize (330, 60);
    EXPECT_EQ (row.getAnchorBounds (5), juce::Rectangle<int> (0, 0, 330, 36));
}

TEST (SectionRowComponent, SetSectionsCopiesUnlessGivenItsOwnList)
{
    SectionRowComponent row;
    row.setSections (sectionsNamed ({ "A", "B" }));
    // Passing the row's own list back in must leave its contents intact.
    row.setSections (row.getSections());
    EXPECT_EQ (namesOf (row.getSections()), juce::StringArray ({ "A", "B" }));
}

//==============================================================================
class SectionRowOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VELTRANE_REQUIRE_DISPLAY();
        row.setSections (sectionsNamed ({ "A", "B", "C", "D", "E", "F" }));
        row.setSelectedIndex (0);
        window = std::make_unique<ComponentHarness> (row, juce::Rectangle<int> (100, 100, 330, 24));
    }

    void TearDown() override
    {
        // Closes any menu a test left open and pumps the message loop, so nothing carries into the
        // next test.
        juce::PopupMenu::dismissAllActiveMenus();
        ComponentHarness::pump();
    }

    tavrin::testing::ScopedThemeReset themeReset;
    SectionRowComponent row;
    std::unique_ptr<ComponentHarness> window;
};

TEST_F (SectionRowOnScreen, PressSelectsAndDoubleClickPlays)
{
    CallLog log (row);

    // A click selects without leaving a drag behind, so the drag index is back at -1.
    window->click (chipCentre (row, 2));
    EXPECT_EQ (row.getSelectedIndex(), 2);
    EXPECT_EQ (row.getDragIndex(), -1);

    window->separateGestures();
    window->doubleClick (chipCentre (row, 3));

    // A tall row: a press below the chips does nothing.
    row.setSize (330, 60);
    window->separateGestures();
    window->click ({ 10.0f, 50.0f });

    log.calls.removeString ("hover");
    // The double click reports a selection for each of its presses before the double-click report.
    // The press below the chips in the taller row adds nothing.
    EXPECT_EQ (log.calls, juce::StringArray ({ "selected 2", "selected 3", "selected 3", "double 3" }));
    EXPECT_EQ (row.getSelectedIndex(), 3);
}

TEST_F (SectionRowOnScreen, RightClickOnAChipOpensTheSectionMenuWhereThePointerIs)
{
    CallLog log (row);
    const auto at = chipCentre (row, 1);

    // A right click asks for the menu in screen coordinates with the row as source, and it leaves
    // the selection at 0.
    window->rightClick (at);
    log.calls.removeString ("hover");

    EXPECT_EQ (log.calls, juce::StringArray ({ "menu 1" }));
    EXPECT_EQ (log.menuSource, &row);
    EXPECT_EQ (log.menuPosition, row.localPointToGlobal (at.toInt()));
    EXPECT_EQ (row.getSelectedIndex(), 0);
}

TEST_F (SectionRowOnScreen, AddReactsToTheLeftButtonOnlyAndMoreSectionsToBoth)
{
    CallLog log (row);
    const auto layout = row.computeChipLayout();
    // The button areas come from the row's geometry helpers, given 6 sections and a row height of
    // 24.
    const auto add = Geometry::addButtonArea (layout, 6, 24).getCentre();
    const auto more = Geometry::moreButtonArea (layout, 24).getCentre();

    // The right click on the add button is ignored; only the left click reports.
    window->rightClick (add);
    window->separateGestures();
    window->click (add);
    log.calls.removeString ("hover");
    EXPECT_EQ (log.calls, juce::StringArray ({ "add" }));

    for (auto right : { false, true })
    {
        window->separateGestures();
        if (right)
            window->rightClick (more);
        else
            window->click (more);

        // The menu opens at once; checked before the loop runs, as the menu watches the real pointer.
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << (right ? "right" : "left");
        ComponentHarness::pump();
    }

    // Dismissing the menu leaves the selection alone.
    log.calls.removeString ("hover");
    EXPECT_EQ (log.calls, juce::StringArray ({ "add" }));
    EXPECT_EQ (row.getSelectedIndex(), 0);
}

TEST_F (SectionRowOnScreen, HoverFollowsThePointerAndGivesTheTooltip)
{
    auto sections = row.getSections();
    // Giving section 2 its own scale makes its tooltip add the root and scale in brackets after
    // its name.
    sections.getReference (2).ownScale = true;
    sections.getReference (2).rootKey = "D";
    sections.getReference (2).scale = "Dorian";
    row.setSections (sections);

    int hoverCalls = 0;
    row.onSectionHoverChanged = [&] { ++hoverCalls; };
    const auto layout = row.computeChipLayout();

    struct Step { juce::Point<float> at; int item; juce::String tip; int calls; };
    // Each step gives the pointer position, the expected hovered item and tooltip, and the running
    // count of hover reports. Moving 4 px within chip 2 changes nothing, so the count stays 1. x
    // 51 lies in the gap after chip 0, which ends near 49.2, and counts as a change to no item.
    const Step steps[] {
        { chipCentre (row, 2), 2, "C (D Dorian)", 1 },
        { chipCentre (row, 2) + juce::Point<float> (4, 0), 2, "C (D Dorian)", 1 },  // same chip: no news
        { chipCentre (row, 0), 0, "A", 2 },
        { { 51.0f, 12.0f }, Geometry::noItem, "", 3 },                               // the gap
        { Geometry::addButtonArea (layout, 6, 24).getCentre(), Geometry::addItem, "Add empty section", 4 },
        { Geometry::moreButtonArea (layout, 24).getCentre(), Geometry::moreItem, "More sections", 5 },
    };

    for (const auto& step : steps)
    {
        window->move (step.at);
        EXPECT_EQ (row.getHoveredItem(), step.item) << step.at.toString();
        EXPECT_EQ (row.getTooltip(), step.tip) << step.at.toString();
        EXPECT_EQ (hoverCalls, step.calls) << step.at.toString();
        // The pointing-hand cursor is shown exactly when the pointer is over some item.
        EXPECT_EQ (row.getMouseCursor() == juce::MouseCursor::PointingHandCursor, step.item != Geometry::noItem);
    }

    // Leaving the row clears the hover and tooltip and reports one more change.
    window->exit();
    EXPECT_EQ (row.getHoveredItem(), Geometry::noItem);
    EXPECT_EQ (row.getTooltip(), "");
    EXPECT_EQ (hoverCalls, 6);
}

TEST_F (SectionRowOnScreen, DragAcrossThreeChipsMovesTheSectionStepByStepAndReportsOnce)
{
    CallLog log (row);

    window->press (chipCentre (row, 0));
    EXPECT_EQ (row.getSelectedIndex(), 0);

    // Each drag onto the next chip swaps the dragged section one step right. The selection follows
    // section A and the drag index follows the target chip, but the reorder report is held back
    // until release.
    const char* orders[] { "B A C D E F", "B C A D E F", "B C D A E F" };
    for (int target = 1; target <= 3; ++target)
    {
        window->dragTo (row.getChipBounds (target).getCentre().toFloat());
        EXPECT_EQ (namesOf (row.getSections()).joinIntoString (" "), orders[target - 1]);
        EXPECT_EQ (row.getSections()[row.getSelectedIndex()].name, "A") << "after the swap onto " << target;
        EXPECT_EQ (row.getDragIndex(), target);
        EXPECT_FALSE (log.calls.contains ("reordered"));
    }

    window->release (chipCentre (row, 3));
    log.calls.removeString ("hover");
    // The press gives one selection report and the release one reorder report; the selection ends
    // at A's new index, 3.
    EXPECT_EQ (log.calls, juce::StringArray ({ "selected 0", "reordered" }));
    EXPECT_EQ (row.getSelectedIndex(), 3);
    EXPECT_EQ (row.getDragIndex(), -1);

    // A plain click afterwards reports no reordering.
    window->separateGestures();
    window->click (chipCentre (row, 1));
    log.calls.removeString ("hover");
    EXPECT_EQ (log.calls, juce::StringArray ({ "selected 0", "reordered", "selected 1" }));
}

TEST_F (SectionRowOnScreen, NewSectionsEndADragThatHasSwapped)
{
    CallLog log (row);
    const auto original = row.getSections();

    // The editor answers the press by feeding the list back: a drag that has not swapped goes on.
    window->press (chipCentre (row, 0));
    // Feeding the unchanged list back before any swap keeps the drag alive at index 0.
    row.setSections (original);
    EXPECT_EQ (row.getDragIndex(), 0);

    window->dragTo (chipCentre (row, 1));
    EXPECT_EQ (namesOf (row.getSections()).joinIntoString (" "), "B A C D E F");

    // After a swap, a new list ends the drag: the drag index drops to -1, the later drag and
    // release move nothing, and no reorder is reported.
    row.setSections (original);
    EXPECT_EQ (row.getDragIndex(), -1);
    window->dragTo (chipCentre (row, 2));
    window->release (chipCentre (row, 2));

    log.calls.removeString ("hover");
    EXPECT_EQ (namesOf (row.getSections()).joinIntoString (" "), "A B C D E F");
    EXPECT_EQ (log.calls, juce::StringArray ({ "selected 0" }));
}

TEST_F (SectionRowOnScreen, PaintsSelectedHoveredPlayingNextAndOwnScaleChips)
{
    using namespace tavrin::theme;
    const auto& theme = tavrin::currentTheme();

    auto sections = row.getSections();
    sections.getReference (1).name = "V - Verse";
    sections.getReference (4).ownScale = true;
    sections.getReference (4).rootKey = "D";
    sections.getReference (4).scale = "Dorian";
    row.setSections (sections);
    row.setSelectedIndex (0);
    row.setPlayingIndex (1);
    row.setNextIndex (2);
    window->move (chipCentre (row, 3));
    // The pump lets the hover from the move take effect before the row is painted to images.
    ComponentHarness::pump();

    savePng (row, "editing/section-row");
    savePng (row, "editing/section-row-x3", 3.0f);
    const auto image = paintToImage (row);

    // Chips 49.2 wide every 53.2 px: selected 0, playing 1, next 2, hovered 3, own scale 4.
    const auto surface0Colour = theme.colour (surface0);
    // The sample points follow the spacing above: x 4 and 24 lie in chip 0, 57 and 77 in chip 1
    // (from 53.2), 131 in chip 2 (from 106.4), 163 in chip 3 and 215 in chip 4. Rows 20 and 21
    // hold the selected chip's underline; row 3 is the next chip's outline, and row 4 is already
    // inside it.
    EXPECT_TRUE (coloursClose (image.getPixelAt (4, 12), theme.colour (surface1)));                 // selected fill
    EXPECT_TRUE (coloursClose (image.getPixelAt (24, 20), theme.colour (mauve)));                   // underline
    EXPECT_TRUE (coloursClose (image.getPixelAt (24, 21), theme.colour (mauve)));
    EXPECT_TRUE (coloursClose (image.getPixelAt (57, 14),
                               surface0Colour.overlaidWith (theme.colour (text).withAlpha (0.12f))));  // playing fill
    EXPECT_TRUE (coloursClose (image.getPixelAt (77, 4), theme.colour (mauve)));                    // playing bar
    EXPECT_TRUE (coloursClose (image.getPixelAt (131, 3), theme.colour (mauve)));                   // next outline
    EXPECT_TRUE (coloursClose (image.getPixelAt (131, 4), surface0Colour));                         // ... is hollow
    EXPECT_TRUE (coloursClose (image.getPixelAt (163, 14),
                               surface0Colour.overlaidWith (theme.colour (surface1).withAlpha (0.72f))));  // hovered
    EXPECT_TRUE (coloursClose (image.getPixelAt (215, 14), surface0Colour));                        // plain chip
    EXPECT_TRUE (coloursClose (image.getPixelAt (131, 20), surface0Colour));                        // no underline

    // The own-scale chip draws its label in the focus-ring colour, right of the letter.
    const auto labelColour = tavrin::ensureContrast (tavrin::focusRingColour(), surface0Colour, 4.5f);
    int labelPixels = 0;
    for (int x = 230; x < 262; ++x)
        for (int y = 6; y < 18; ++y)
            if (! coloursClose (image.getPixelAt (x, y), surface0Colour, 12)
                && std::abs (image.getPixelAt (x, y).getHue() - labelColour.getHue()) < 0.08f)
                ++labelPixels;
    EXPECT_GT (labelPixels, 10);
}

TEST (SectionRowComponent, ThirtyTwoSectionsShowNoAddButton)
{
    tavrin::testing::ScopedThemeReset themeReset;
    SectionRowComponent row;
    row.setSize (330, 24);
    SectionList sections;
    // Fills the list with default sections up to maxSections; with the list full, no x along the
    // chip line maps to the add item.
    for (int i = 0; i < maxSections; ++i)
        sections.add ({});
    row.setSections (sections);

    for (int x = 0; x < 330; ++x)
        EXPECT_NE (row.itemAt ({ x, 12 }), Geometry::addItem) << x;

    savePng (row, "editing/section-row-32");
}
