/*
 * Unit tests, with no editor on screen, for the helpers behind chord editing: placing a chord
 * token in a progression, routing undo keys, picking a key's default chord, listing chord menu
 * rows and building in-context preview steps. Each test runs a table of cases and tags each
 * failure with the case's name or inputs.
 */
#include "editor/ChordDraftPlacement.h"
#include "editor/ChordMenu.h"
#include "editor/ContextPreview.h"
#include "editor/DefaultChordToken.h"
#include "editing/UndoKeys.h"

#include <gtest/gtest.h>

namespace
{
    // Tokenizes the text, places the parsed chord, and joins the tokens back. The text is returned
    // even when placement fails, so failed cases expect "C G Am" unchanged; `at` and `ok` are
    // outputs.
    juce::String placed (const juce::String& text, int position, const juce::String& chord, PendingInsert insert,
                         int& at, bool& ok)
    {
        auto tokens = tokenizeProgression (text);
        ok = placeChordToken (tokens, position, parseProgressionToken (chord), insert, at);
        return joinProgressionTokens (tokens);
    }
}

TEST (ChordDraftPlacement, ReplacesAppendsOrInsertsBesideTheAnchor)
{
    struct Case { const char* name; int position; PendingInsert insert; bool ok; int at; const char* result; };
    // With a default PendingInsert, the position replaces a chord, or appends when it equals the
    // count, 3. An anchor of {index, true} inserts before that chord and {index, false} after it,
    // and the position is then ignored: position 9 still lands at 1. An anchor of 7 is past the
    // end, so the chord lands at the count, 3.
    const Case cases[] {
        { "replace",              1, {},          true,  1, "C Em Am" },
        { "append at count",      3, {},          true,  3, "C G Am Em" },
        { "past the end",         4, {},          false, 4, "C G Am" },
        { "negative",            -1, {},          false, -1, "C G Am" },
        { "before the first",     0, { 0, true }, true,  0, "Em C G Am" },
        { "after the last",       0, { 2, false }, true, 3, "C G Am Em" },
        { "after the first",      9, { 0, false }, true, 1, "C Em G Am" },
        { "anchor past the end",  0, { 7, false }, true, 3, "C G Am Em" },
    };

    for (const auto& c : cases)
    {
        // -2 is neither a result nor a failure value. The failing cases expect 4 and -1, which
        // shows `at` is written even when `ok` is false.
        int at = -2;
        bool ok = false;
        EXPECT_EQ (placed ("C G Am", c.position, "Em", c.insert, at, ok), c.result) << c.name;
        EXPECT_EQ (ok, c.ok) << c.name;
        EXPECT_EQ (at, c.at) << c.name;
    }
}

TEST (UndoKeys, RouteToTheDraftOrTheProgression)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    struct Case { int code; int mods; bool follower, draft; UndoKeyAction action; };
    // With follower set, even Ctrl+Z with a draft gives ignore. An added Alt, no modifier, or 'y'
    // gives notUndoKey. The draft flag only chooses between the draft and the progression.
    const Case cases[] {
        { 'z', ctrl,          false, false, UndoKeyAction::undoProgression },
        { 'Z', ctrl | shift,  false, false, UndoKeyAction::redoProgression },
        { 'z', ctrl,          false, true,  UndoKeyAction::undoDraft },
        { 'Z', ctrl | shift,  false, true,  UndoKeyAction::redoDraft },
        { 'z', ctrl,          true,  true,  UndoKeyAction::ignore },
        { 'z', ctrl | alt,    false, false, UndoKeyAction::notUndoKey },
        { 'z', 0,             false, false, UndoKeyAction::notUndoKey },
        { 'y', ctrl,          false, false, UndoKeyAction::notUndoKey },
    };

    for (const auto& c : cases)
        EXPECT_EQ (undoKeyAction (juce::KeyPress (c.code, juce::ModifierKeys (c.mods), 0), c.follower, c.draft), c.action)
            << (char) c.code << " mods " << c.mods;
}

TEST (DefaultChordToken, IsTheTonicChordOfTheKey)
{
    struct Case { const char* key; const char* scale; const char* text; };
    // " A " giving "Am" shows the key text is trimmed before it is read as a note.
    const Case cases[] {
        { "C", "Major", "C" },
        { " A ", "Natural Minor", "Am" },
        { "H", "Major", "C" },          // not a note name: C
        { "D", "No Such Scale", "D" },  // no choices: a triad on the key
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeDefaultChordToken (c.key, c.scale).text, c.text) << c.key << " " << c.scale;
}

TEST (ChordMenu, ItemsFollowTheDraftAndTheClick)
{
    // Separators, which have id 0, render as "---" and other rows as "text (id)". One joined
    // string then checks each row's order, text and id together.
    auto texts = [] (bool draft, bool onChord, bool hasTokens)
    {
        juce::StringArray result;
        for (const auto& item : ChordMenu::items (draft, onChord, hasTokens))
            result.add (item.id == 0 ? juce::String ("---") : item.text + " (" + juce::String (item.id) + ")");
        return result.joinIntoString (", ");
    };

    // Only a draft offers the add and delete rows. The separator and "Remove all chords" appear
    // only when tokens exist, and outside a draft the menu offers only "Edit chord" and "Edit
    // progression".
    EXPECT_EQ (texts (true, true, true), "Add chord before (1), Add chord after (2), Edit chord (3), Delete chord (5), ---, Remove all chords (6)");
    EXPECT_EQ (texts (true, false, true), "Add chord (4), ---, Remove all chords (6)");
    EXPECT_EQ (texts (true, false, false), "Add chord (4)");
    EXPECT_EQ (texts (false, true, true), "Edit chord (3), Edit progression (7)");
    EXPECT_EQ (texts (false, false, false), "Edit progression (7)");

    // build gives the popup form of the same list: the draft-on-chord case has five non-separator
    // rows, as in the first expectation.
    int count = 0;
    for (juce::PopupMenu::MenuItemIterator it (ChordMenu::build (true, true, true)); it.next();)
        count += it.getItem().isSeparator ? 0 : 1;
    EXPECT_EQ (count, 5);
}

TEST (ContextPreview, PlaysTheNeighboursAroundTheChordInOrder)
{
    CompiledProgression compiled;
    for (int i = 0; i < 4; ++i)
    {
        ChordEvent event;
        // Layer i has bass 40 + i, so each step's first bass note names the chord it plays.
        event.valid = i != 2;   // the third is a rest
        compiled.events.push_back (event);
        compiled.layers.push_back ({ { 40 + i }, { 60 + i }, { 72 + i } });
    }

    struct Case { int position; std::vector<std::pair<int, int>> steps; };   // (bass note, ms)
    // The chord itself plays for 1500 ms and each neighbour for 800 ms, in song order. A rest
    // neighbour is dropped, not replaced by the next chord, so position 3 plays alone. An
    // out-of-range position gives no steps.
    const Case cases[] {
        { 0, { { 40, 1500 }, { 41, 800 } } },
        { 1, { { 40, 800 }, { 41, 1500 } } },            // the rest after it is skipped
        { 3, { { 43, 1500 } } },
        { 9, {} },
    };

    for (const auto& c : cases)
    {
        const auto steps = makeContextPreviewSteps (compiled, c.position);
        // ASSERT stops this case before the loop indexes steps past their count.
        ASSERT_EQ (steps.size(), c.steps.size()) << c.position;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_EQ (steps[i].bass.front(), c.steps[i].first) << c.position;
            EXPECT_EQ (steps[i].durationMs, c.steps[i].second) << c.position;
        }
    }
}
