#pragma once

#include "processor/model/SongModel.h"

/*  The texts around the section row and the small rules of the section actions. Pure; message thread. */

/** The playing line: the selected section's title (as the row titles it); while the host plays "Playing A",
    then ", B in 2 bars" when a next section is due, then ", editing C" when the selected section is neither. */
juce::String playingLineText (const SectionList& sections, int selected, const juce::String& selectedTitle,
                              bool hostPlaying, int playing, int next, double beatsToNext);

/** "A is playing. Show it" for a playing section the user is not looking at; empty to hide the button. */
juce::String followPlayingText (const SectionList& sections, int playing, int selected, bool isFollower,
                                bool chordHovered);

/** The selection after deleting `index` from a list that now holds `newCount` sections. */
int selectionAfterDelete (int index, int newCount);

/** Generated sections as they join the song: at most 32, each renamed with the first free letter (then 27 to
    32) among those named before it. */
SectionList nameGeneratedSections (const SectionList& generated);
