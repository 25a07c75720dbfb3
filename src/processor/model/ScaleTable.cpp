/*
 * Holds the fixed table of twenty named scales and the parsing that checks a key text such as "C#
 * Dorian": a root note name, one space, then a scale name looked up exactly in the table.
 * scaleTable builds its rows once and only reads them afterwards. findScale searches those rows,
 * and validateScaleName combines noteNameToPitchClass and findScale before checking the exact
 * spacing.
 */
#include "processor/model/ScaleTable.h"

const juce::Array<ScaleDefinition>& scaleTable()
{
    // Entries that share intervals still get rows of their own: menus and saved songs use the names.
    static const auto table = []
    {
        juce::Array<ScaleDefinition> scales;

        const auto add = [&scales] (const char* name, std::initializer_list<int> intervals)
        {
            scales.add ({ name, juce::Array<int> (intervals) });
        };

        add ("Major",          { 0, 2, 4, 5, 7, 9, 11 });
        add ("Minor",          { 0, 2, 3, 5, 7, 8, 10 });
        add ("Dorian",         { 0, 2, 3, 5, 7, 9, 10 });
        add ("Mixolydian",     { 0, 2, 4, 5, 7, 9, 10 });
        add ("Lydian",         { 0, 2, 4, 6, 7, 9, 11 });
        add ("Phrygian",       { 0, 1, 3, 5, 7, 8, 10 });
        add ("Hirajoshi",      { 0, 2, 3, 7, 8 });
        add ("Pent. Minor",    { 0, 3, 5, 7, 10 });
        add ("Pent. Major",    { 0, 2, 4, 7, 9 });
        add ("Blues",          { 0, 3, 5, 6, 7, 10 });
        add ("Egyptian",       { 0, 2, 5, 7, 10 });
        add ("Lydian Ext.",    { 0, 2, 4, 6, 7, 9, 11 });
        add ("Dorian Ext.",    { 0, 2, 3, 5, 7, 9, 10 });
        add ("Ionian Sus",     { 0, 2, 4, 5, 7, 9, 11 });
        add ("Harm. Minor",    { 0, 2, 3, 5, 7, 8, 11 });
        add ("Melodic Min.",   { 0, 2, 3, 5, 7, 9, 11 });
        add ("Lydian Dom.",    { 0, 2, 4, 6, 7, 9, 10 });
        add ("Locrian",        { 0, 1, 3, 5, 6, 8, 10 });
        add ("Whole Tone",     { 0, 2, 4, 6, 8, 10 });
        add ("Hungarian Min.", { 0, 2, 3, 6, 7, 8, 11 });
        return scales;
    }();

    return table;
}

const ScaleDefinition* findScale (const juce::String& name)
{
    // Linear scan with exact, case-sensitive comparison; the returned pointer stays valid because
    // the static table is never modified after it is built.
    for (const auto& scale : scaleTable())
        if (scale.name == name)
            return &scale;

    return nullptr;
}

int noteNameToPitchClass (const juce::String& name)
{
    const auto text = name.trim();

    // Anything longer than letter plus one accidental is rejected here, so "C##" or "Cb5" give -1.
    if (text.isEmpty() || text.length() > 2)
        return -1;

    int value = 0;

    switch (juce::CharacterFunctions::toUpperCase (text[0]))
    {
        case 'C': value = 0;  break;
        case 'D': value = 2;  break;
        case 'E': value = 4;  break;
        case 'F': value = 5;  break;
        case 'G': value = 7;  break;
        case 'A': value = 9;  break;
        case 'B': value = 11; break;
        default:  return -1;
    }

    if (text.length() == 2)
    {
        const auto accidental = text[1];

        if (accidental == '#')
            ++value;
        else if (accidental == 'b' || accidental == 'B')
            --value;
        else
            return -1;
    }

    // Wraps accidentals past the octave edge: "Cb" gives 0 - 1 = -1, and ((-1 % 12) + 12) % 12 =
    // 11; "B#" gives 12, which wraps to 0.
    return ((value % 12) + 12) % 12;
}

juce::String validateScaleName (const juce::String& text)
{
    // The length is checked in UTF-8 bytes before any trimming or parsing work is done.
    if (text.getNumBytesAsUTF8() > 256)
        return "Scale name is too long.";

    const auto trimmed = text.trim();
    const auto space = trimmed.indexOfChar (' ');

    // No space gives -1, so a bare root such as "C" or a bare scale name fails here.
    if (space <= 0)
        return "Scale must contain a root note and recognized scale name.";

    const auto root = trimmed.substring (0, space);
    // The scale part is trimmed only for the lookup: "C  Major" finds "Major" but is then rejected
    // by the spacing check below.
    const auto scale = trimmed.substring (space + 1).trim();

    // The root itself must be the name: a tab glued to it ("C\t Major") would otherwise be trimmed away.
    if (root != root.trim() || noteNameToPitchClass (root) < 0 || findScale (scale) == nullptr)
        return "Scale is not recognized by Veltrane.";

    // Compares against the untrimmed text, so leading or trailing blanks also fail: " C Major"
    // passes the lookup but differs from "C Major".
    if (text != root + " " + scale)
        return "Scale must use a single space between its root and scale name.";

    return {};
}
