#pragma once

#include "processor/model/SongModel.h"

#include <juce_core/juce_core.h>

#include <vector>

/** One section described by a chord preset JSON object: chords, optional name, key and tempo,
    voicings and arrangement. A plain value holding the defaults a preset starts from. */
struct ChordPreset
{
    juce::String name { "Custom" };
    juce::String scale;
    int bpm = 0;
    juce::String progression;
    juce::String voicing { "Smooth" };
    juce::String bassVoicing { "Smooth" };
    juce::String bodyVoicing { "Smooth" };
    juce::String shimmerVoicing { "Smooth" };
    bool bassLegato = false;
    bool bodyLegato = true;
    bool shimmerLegato = true;
    bool bassAddOctave = false;
    bool bassAddFifth = false;
    bool bodyAddRoot = true;
    bool bodyAddFifth = true;
    bool bodyWithShimmer = false;
    bool shimmerTopNote = false;
    bool shimmerColorNotes = false;
    int bassOctave = 0;
    int bodyOctave = 0;
    int shimmerOctave = 1;
};

/** Reads one preset object (snake_case keys as the portable project's sections write them) into
    preset, which should hold the defaults. Returns false with the message to show in error on the
    first problem; preset may then be partly filled and must be dropped. Pure; message thread. */
bool readChordPreset (const juce::var& json, ChordPreset& preset, juce::String& error);

/** The largest preset text read, in bytes of UTF-8: far above a whole song of 32 sections with the
    longest progressions, far below what would stall the message thread. Larger text is refused unread. */
constexpr size_t maxChordPresetTextBytes = 4 * 1024 * 1024;

/** What a pasted text holds: one preset, a palette (an array, possibly empty), or an error. */
struct ChordPresetText
{
    /** Empty when the text was read. */
    juce::String error;
    /** True for an array: every element became one preset of presets. */
    bool isPalette = false;
    std::vector<ChordPreset> presets;
};

/** Reads a pasted text as one preset object or an array of them. A palette is all or nothing: the
    first bad element gives "Error in array item <index>: <message>" and no presets. Text over
    maxChordPresetTextBytes, and a `bpm` or octave number beyond int's range, give "Invalid JSON syntax.". Pure. */
ChordPresetText readChordPresetText (const juce::String& text);

/** True for an object that reads without error or a non-empty array whose every element does. Pure. */
bool isRecognizedPresetJson (const juce::String& text);

/** The section a preset describes: a default section with the preset's canonical progression, voicings,
    flags, octaves (-5..5), suggested tempo and key ("D Dorian" splits into root "D" and scale "Dorian";
    a text without a root stays whole in the scale). Its name is left to the caller. Pure. */
SectionMode::SectionData sectionFromPreset (const ChordPreset& preset);
