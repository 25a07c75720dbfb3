/*
 * Builds MIDI clips of one compiled section. walkTiedNotes replays the chords in order and reports
 * each note with its start and end: tied notes wait in a held map until a chord stops tying them,
 * and struck notes end releaseGapTicks before their chord's end. The arrangement writer adds those
 * notes to a sequence on the mode's channels; the layer writer goes through layerNoteSpans and
 * adds a track name and a JSON text event. writeMidiFile sorts the sequence, pairs note-ons with
 * note-offs and overwrites the target file. Both writers turn exceptions into an empty path.
 */
#include "processor/compile/MidiExport.h"

#include "harmony/ChordEngine.h"
#include "kit/juce7/JsonText.h"
#include "processor/compile/SectionBank.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <map>

namespace
{
    constexpr double releaseGapTicks = 4.0;  // a struck note ends this early so the next strike is heard
    constexpr int ticksPerQuarterNote = 128;
    constexpr juce::uint8 noteVelocity = 110;
    const juce::String layerTextPrefix ("TAVRIN_VELTRANE_V1:");

    // Keys of the layer description other tools read back.
    const juce::Identifier keyRole ("role");
    const juce::Identifier keyLengthBeats ("lengthBeats");
    const juce::Identifier keyRoot ("root");
    const juce::Identifier keyScale ("scale");

    /** Walks the chords as playback sounds them and calls emit (channel, note, start, end) for every
        note once it ends: tied notes held across chords, struck notes ended before the next strike. */
    template <typename NotesOf, typename Emit>
    void walkTiedNotes (const std::vector<CompiledChord>& chords, NotesOf&& notesOf, Emit&& emit)
    {
        // std::map keeps erase-while-iterating valid and reports leftover held notes in (channel,
        // note) order.
        std::map<std::pair<int, int>, double> held; // (channel, note) -> start, in key order

        for (const auto& chord : chords)
        {
            const auto s = chord.event.startTick;
            const auto l = chord.event.lengthTicks;
            const std::vector<NoteEvent> notes = notesOf (chord);

            const auto find = [&notes] (const std::pair<int, int>& key) -> const NoteEvent*
            {
                const NoteEvent probe { key.first, key.second, false };
                // Binary search relies on each list being sorted by channel, then note; tie plays
                // no part in the order.
                const auto it = std::lower_bound (notes.begin(), notes.end(), probe);
                return it != notes.end() && it->channel == key.first && it->note == key.second ? &*it : nullptr;
            };

            for (auto it = held.begin(); it != held.end();)
            {
                const auto* next = find (it->first);

                // A held note the new chord ties again keeps its first start and sounds on.
                if (next != nullptr && next->tie)
                {
                    ++it;
                    continue;
                }

                // A held note the chord drops ends right at the chord start; one it strikes again
                // ends releaseGapTicks earlier, but never before it began. E.g. held from 0 and
                // struck again at 256, it ends at 252.
                const auto end = next == nullptr ? s : std::max (s - releaseGapTicks, it->second);
                emit (it->first.first, it->first.second, it->second, end);
                it = held.erase (it);
            }

            for (const auto& n : notes)
            {
                // A struck note ends the gap before its chord's end: a chord at 256 lasting 128
                // gives 256 to 380, and a chord shorter than the gap gives a zero-length note. A
                // tied note that is not yet held starts here; emplace leaves an already-held
                // note's start alone.
                if (! n.tie)
                    emit (n.channel, n.note, s, std::max (s + l - releaseGapTicks, s));
                else
                    held.emplace (std::make_pair (n.channel, n.note), s); // already held: sounds on
            }
        }

        if (chords.empty())
            return;

        // Notes still held after the last chord end at that chord's end, with no release gap.
        const auto& last = chords.back().event;
        const auto end = last.startTick + last.lengthTicks;

        for (const auto& [key, start] : held)
            emit (key.first, key.second, start, end);
    }

    /** JUCE's writer rounds timestamps with roundToInt, which is undefined outside the int range;
        past 0x0FFFFFFF a delta no longer fits a MIDI file's variable-length number. */
    double clampTick (double tick)
    {
        return juce::jlimit (0.0, (double) 0x0FFFFFFF, tick);
    }

    void addNote (juce::MidiMessageSequence& sequence, int channel, int note, double start, double end)
    {
        sequence.addEvent (juce::MidiMessage::noteOn (channel, note, noteVelocity), clampTick (start));
        // Note-off velocity 0.
        sequence.addEvent (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0), clampTick (end));
    }

    juce::String writeMidiFile (juce::MidiMessageSequence& sequence, const juce::File& file)
    {
        // Sorting first lets updateMatchedPairs link each note-on to the later note-off of the
        // same note and channel.
        sequence.sort();
        sequence.updateMatchedPairs();

        juce::MidiFile midi;
        // 128 ticks per quarter note, so compiled ticks are written as they are, without scaling.
        midi.setTicksPerQuarterNote (ticksPerQuarterNote);
        midi.addTrack (sequence);

        // FileOutputStream appends to an existing file: go back to its start and cut it there.
        juce::FileOutputStream out (file, 16384);

        // Any failed step returns an empty path; a file left behind may be empty or only partly
        // written.
        if (! out.openedOk() || ! out.setPosition (0) || out.truncate().failed() || ! midi.writeTo (out, 1))
            return {};

        out.flush();
        // Checked after the flush, where a write error can first show.
        return out.getStatus().wasOk() ? file.getFullPathName() : juce::String();
    }

    bool isWindowsDeviceName (const juce::String& name)
    {
        const auto upper = name.toUpperCase();

        if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
            return true;

        // Matches COM1 to COM9 and LPT1 to LPT9 only.
        return upper.length() == 4 && (upper.startsWith ("COM") || upper.startsWith ("LPT"))
            && upper.getLastCharacter() >= '1' && upper.getLastCharacter() <= '9';
    }

    juce::String layerDescription (const CompiledSnapshot& snapshot, int layer)
    {
        double lengthBeats = 0.0;

        if (! snapshot.chords.empty())
        {
            const auto& last = snapshot.chords.back().event;
            // Ticks to beats: a last chord at 384 lasting 128 gives 512 / 128 = 4 beats.
            lengthBeats = (last.startTick + last.lengthTicks) / ticksPerQuarterNote;
        }

        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty (keyRole, layerRoleName (layer));
        object->setProperty (keyLengthBeats, lengthBeats);

        const auto root = ChordEngine::noteNameToPitchClass (snapshot.section.rootKey.trim());

        // Root and scale are added only when the root key reads as a note name and a scale is set;
        // otherwise the description holds role and length alone.
        if (root.has_value() && snapshot.section.scale.isNotEmpty())
        {
            object->setProperty (keyRoot, *root);
            object->setProperty (keyScale, snapshot.section.scale);
        }

        // release hands the object to the var, which then owns it.
        return tavrin::JsonText::toString (juce::var (object.release()), true, 15);
    }
}

juce::String layerRoleName (int layer)
{
    switch (layer)
    {
        case 1:  return "Bass";
        case 2:  return "Body";
        case 3:  return "Shimmer";
        default: return {};
    }
}

std::vector<NoteSpan> layerNoteSpans (const CompiledSnapshot& snapshot, int layer)
{
    std::vector<NoteSpan> spans;

    // Only layers 1 to 3 have notes.
    if (layer < 1 || layer > 3)
        return spans;

    walkTiedNotes (snapshot.chords,
                   [&] (const CompiledChord& chord) { return layerNoteEvents (chord, layer, snapshot.section); },
                   [&] (int, int note, double start, double end) { spans.push_back ({ note, start, end }); });
    return spans;
}

juce::String exportBaseName (const SectionList& sections, int index)
{
    const auto shown = juce::isPositiveAndBelow (index, sections.size()) ? sections.getReference (index).name : juce::String();
    const auto name = juce::File::createLegalFileName (shown.trim());

    // A negative index counts as 0, so index -1 gives "Section 1".
    if (name.isEmpty())
        return "Section " + juce::String (std::max (index, 0) + 1);

    // The suffix keeps a device name from naming the file.
    return isWindowsDeviceName (name) ? name + "_" : name;
}

juce::String writeArrangementMidiFile (const CompiledSnapshot& snapshot, int outputLayerMode,
                                       const juce::File& folder, const juce::String& baseName)
{
    try
    {
        juce::MidiMessageSequence sequence;

        walkTiedNotes (snapshot.chords,
                       [&] (const CompiledChord& chord) { return noteEventsForLayerMode (chord, outputLayerMode, snapshot.section); },
                       [&] (int channel, int note, double start, double end) { addNote (sequence, channel, note, start, end); });

        // Overwrites any file of that name.
        return writeMidiFile (sequence, folder.getChildFile (baseName + ".mid"));
    }
    catch (const std::exception&)
    {
        return {}; // out of memory: the export fails, the plug-in goes on
    }
}

juce::String writeLayerMidiFile (const CompiledSnapshot& snapshot, int layer,
                                 const juce::File& folder, const juce::String& baseName)
{
    const auto role = layerRoleName (layer);

    if (role.isEmpty())
        return {};

    try
    {
        juce::MidiMessageSequence sequence;
        // Meta type 3 is the MIDI track name, type 1 a general text event.
        sequence.addEvent (juce::MidiMessage::textMetaEvent (3, role), 0.0);
        sequence.addEvent (juce::MidiMessage::textMetaEvent (1, layerTextPrefix + layerDescription (snapshot, layer)), 0.0);

        // Channel layer + 1 puts bass on 2, body on 3 and shimmer on 4, the channels the
        // arrangement gives each layer.
        for (const auto& span : layerNoteSpans (snapshot, layer))
            addNote (sequence, layer + 1, span.note, span.startTick, span.endTick);

        return writeMidiFile (sequence, folder.getChildFile (baseName + " - " + role + ".mid"));
    }
    catch (const std::exception&)
    {
        return {};
    }
}
