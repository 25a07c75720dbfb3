#include "editor/VeltraneEditor.h"

#include "editing/DurationLabels.h"
#include "editor/EditorStatus.h"
#include "editor/RollFeed.h"

/*  Everything the editor feeds the piano roll besides its chords: the playhead, the output-layer mode, the
    legato flags, and the roll's fit into its viewport with the title above it. Each has one function here;
    the editor's actions call these rather than setting the roll themselves. */

void VeltraneEditor::updatePlayheadFromTransport()
{
    // The preset overlay covers the roll: nothing is drawn under it.
    if (chordJsonOverlay.isVisible())
        return;

    TransportSnapshot::Values values;
    const auto read = processor.getTransportSnapshot().read (values, 8);
    const auto bars = ::playheadBars (read, values, getSelectedSectionIndex(), nowHiResMs());
    const auto previous = pianoRoll.getPlayheadBars();

    if (bars == previous)
        return;

    for (const auto& area : playheadRepaintAreas (pianoRoll.getPaintGeometry(), pianoRoll.getLocalBounds(), previous, bars))
        pianoRoll.repaint (area);

    pianoRoll.setPlayheadBars (bars);
}

bool VeltraneEditor::isEditingChord() const
{
    return chordEditPopover.isVisible() || chordDraftActive;
}

void VeltraneEditor::refreshRollOutputMode()
{
    refreshRollOutputMode (! isEditingChord() && hasShimmerNotes());
}

void VeltraneEditor::refreshRollOutputMode (bool hasShimmer)
{
    const auto mode = rollOutputMode (isEditingChord(), processor.getOutputLayerMode(), hasShimmer);

    if (mode == pianoRoll.getOutputLayerMode())
        return;

    pianoRoll.setOutputLayerMode (mode);   // refits the note range
    pianoRoll.repaint();
}

void VeltraneEditor::refreshRollLegato (const SectionMode::SectionData& section)
{
    if (pianoRoll.isBassLegato() == section.arrangeBassLegato && pianoRoll.isBodyLegato() == section.arrangeBodyLegato
        && pianoRoll.isShimmerLegato() == section.arrangeShimmerLegato)
        return;

    pianoRoll.setLegatoFlags (section.arrangeBassLegato, section.arrangeBodyLegato, section.arrangeShimmerLegato);
    pianoRoll.repaint();
}

void VeltraneEditor::fitRollIntoViewport()
{
    const auto viewHeight = pianoRollViewport.getHeight();

    if (pianoRoll.getViewportHeight() != viewHeight)
        pianoRoll.setViewportHeight (viewHeight);   // refits the range and calls back here

    const auto fit = fitRoll (pianoRollViewport.getWidth(), viewHeight, pianoRollViewport.getScrollBarThickness(),
                              pianoRoll.getHeight(), fittedRollHeight, pianoRollViewport.getViewPositionY());

    pianoRollViewport.setScrollBarsShown (fit.scrollBar, false, false, false);

    if (fit.rollWidth > 0 && (pianoRoll.getWidth() != fit.rollWidth || pianoRoll.getHeight() != fit.rollHeight))
        pianoRoll.setSize (fit.rollWidth, fit.rollHeight);

    fittedRollHeight = pianoRoll.getHeight();

    if (pianoRollViewport.getViewPosition() != juce::Point<int> (0, fit.scrollY))
        pianoRollViewport.setViewPosition (0, fit.scrollY);

    // The roll's own chords: an open draft's while one is shown.
    pianoRollTitle.setText ("Piano Roll | " + formatBarCount (rollLengthBars (pianoRoll.getChordEvents())),
                            juce::dontSendNotification);
}
