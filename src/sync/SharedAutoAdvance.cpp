/*
 * Shares an auto-advance flag between plug-in instances through one JSON file. publish writes the
 * flag, a changedAtMs stamp, this instance's source id, and optionally the section names and a
 * section index. A 250 ms timer rereads the file and passes newer changes from other sources to
 * onAutoAdvance or onAutoAdvanceForSection. lastSeenChangedAtMs orders the messages: only a stamp
 * above it is accepted, and publish always writes a stamp above both it and the file's stamp. When
 * getSectionNames is set, a message applies only if both sides list the same names after trimming
 * and lowercasing.
 */
#include "sync/SharedAutoAdvance.h"

#include "kit/juce7/StrictJson.h"
#include "kit/juce7/JsonText.h"
#include "kit/services/ApplicationDataFolder.h"
#include "kit/services/AtomicTextFile.h"

#include <cmath>
#include <limits>

namespace tavrin
{

namespace
{
    // The file's keys, shared with the maker's other plug-ins: never rename them.
    const juce::Identifier keyAutoAdvance ("autoAdvance");
    const juce::Identifier keyChangedAtMs ("changedAtMs");
    const juce::Identifier keySource ("source");
    const juce::Identifier keySections ("sections");
    const juce::Identifier keySection ("section");

    // The period between rereads of the file while the timer runs.
    constexpr int pollIntervalMs = 250;

    // Other products write this file, so a number may come as a double of any size.
    juce::int64 toInt64 (const juce::var& value)
    {
        if (value.isDouble())
        {
            const auto d = static_cast<double> (value);

            // NaN and infinities become 0.
            if (! std::isfinite (d))
                return 0;

            // Larger doubles are clamped: 1e300 becomes 9.2e18.
            constexpr auto limit = 9.2e18; // inside the int64 range, so the cast is defined
            return static_cast<juce::int64> (juce::jlimit (-limit, limit, d));
        }

        return static_cast<juce::int64> (value);
    }

    int toInt (const juce::var& value)
    {
        // Clamped into the int range: 3e9 becomes 2147483647.
        return static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(),
                                                            std::numeric_limits<int>::max(),
                                                            toInt64 (value)));
    }

    juce::int64 plusOneSaturated (juce::int64 stamp)
    {
        // Saturates so that a stamp at the int64 maximum can't overflow.
        return stamp == std::numeric_limits<juce::int64>::max() ? stamp : stamp + 1;
    }
}

SharedAutoAdvance::SharedAutoAdvance (juce::File fileToWatch, Clock clockToUse)
    : file (std::move (fileToWatch)),
      clock (clockToUse != nullptr ? std::move (clockToUse) : Clock (juce::Time::currentTimeMillis)),
      ownSource (juce::Uuid().toString())
{
    // The file's current stamp becomes the baseline, so a message already there at construction is
    // never applied.
    lastText = readFileText();
    lastSeenChangedAtMs = parseAutoAdvanceFile (lastText).changedAtMs;

    // An empty File disables polling; reads and publishes then do nothing.
    if (file != juce::File())
        startTimer (pollIntervalMs);
}

SharedAutoAdvance::~SharedAutoAdvance()
{
    stopTimer();
    // Cleared after the timer stops, so no poll runs a callback mid-destruction.
    getSectionNames = nullptr;
    onAutoAdvance = nullptr;
    onAutoAdvanceForSection = nullptr;
}

void SharedAutoAdvance::timerCallback()
{
    poll();
}

void SharedAutoAdvance::poll()
{
    const auto text = readFileText();

    // Unchanged text is not parsed again.
    if (text == lastText)
        return;

    // Recorded even when the message turns out invalid, so the same broken text isn't parsed
    // again.
    lastText = text;

    const auto message = parseAutoAdvanceFile (text);

    if (! message.valid || message.changedAtMs <= lastSeenChangedAtMs)
        return;

    // Seen from now on, whether or not it is applied below.
    lastSeenChangedAtMs = message.changedAtMs;

    if (message.source == ownSource)
        return;

    if (getSectionNames != nullptr)
    {
        const auto local = normaliseSectionNames (getSectionNames());

        // A message without section names, an empty local list, or a different list (for example
        // "Intro" against " intro " matches) is rejected.
        if (! message.hasSections || local.isEmpty() || local != normaliseSectionNames (message.sections))
            return;
    }

    // A negative section goes to onAutoAdvance; a section of 0 or above goes to the per-section
    // callback.
    if (message.section < 0)
    {
        if (onAutoAdvance != nullptr)
            onAutoAdvance (message.autoAdvance);
    }
    else if (onAutoAdvanceForSection != nullptr)
    {
        onAutoAdvanceForSection (message.section, message.autoAdvance);
    }
}

void SharedAutoAdvance::publish (bool autoAdvance, int section)
{
    // Nothing is written without a file or when its folder can't be created.
    if (file == juce::File() || tavrin::createFolder (file.getParentDirectory()).failed())
        return;

    juce::StringArray names;

    if (getSectionNames != nullptr)
    {
        names = getSectionNames();

        // An empty list would be rejected by every receiver, so nothing is published.
        if (names.isEmpty())
            return;
    }

    const auto fileStamp = parseAutoAdvanceFile (readFileText()).changedAtMs;
    // For example, clock 1000, last seen 1500 and file stamp 1200 give max(1000, 1501) = 1501.
    const auto changedAtMs = juce::jmax (clock(), plusOneSaturated (juce::jmax (lastSeenChangedAtMs, fileStamp)));

    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (keyAutoAdvance, autoAdvance);
    object->setProperty (keyChangedAtMs, changedAtMs);
    object->setProperty (keySource, ownSource);

    if (getSectionNames != nullptr)
    {
        juce::Array<juce::var> list;

        for (const auto& name : names)
            list.add (name);

        object->setProperty (keySections, list);
    }

    if (section >= 0)
        object->setProperty (keySection, section);

    const auto text = tavrin::JsonText::toString (juce::var (object.release()), true);

    // On a failed write lastText and the stamp stay unchanged.
    if (! writeFileText (text))
        return;

    // The next poll sees its own text as unchanged and skips parsing it.
    lastText = text;
    lastSeenChangedAtMs = changedAtMs;
}

SharedAutoAdvance::FileState SharedAutoAdvance::parseAutoAdvanceFile (const juce::String& text)
{
    juce::var parsed;

    // The strict reader bounds the nesting and refuses numbers JUCE's reader would overflow on; files
    // that JUCE 7 wrote (with its "\a" escape) stay readable.
    if (StrictJson::parse (text, parsed, StrictJson::Extras::juce7Escapes).failed())
        return {};

    auto* object = parsed.getDynamicObject();

    // Both the flag and the stamp are required; source, section and sections are optional.
    if (object == nullptr || ! object->hasProperty (keyAutoAdvance) || ! object->hasProperty (keyChangedAtMs))
        return {};

    FileState state;
    state.valid = true;
    state.autoAdvance = static_cast<bool> (object->getProperty (keyAutoAdvance));
    state.changedAtMs = toInt64 (object->getProperty (keyChangedAtMs));
    state.source = object->getProperty (keySource).toString();

    if (object->hasProperty (keySection))
        state.section = toInt (object->getProperty (keySection));

    // A sections value that is not an array leaves hasSections false.
    if (const auto* list = object->getProperty (keySections).getArray())
    {
        state.hasSections = true;

        for (const auto& name : *list)
            state.sections.add (name.toString());
    }

    return state;
}

juce::StringArray SharedAutoAdvance::normaliseSectionNames (const juce::StringArray& names)
{
    juce::StringArray result;

    // Trimming and lowercasing make the name comparison in poll ignore case and surrounding
    // spaces.
    for (const auto& name : names)
        result.add (name.trim().toLowerCase());

    return result;
}

juce::String SharedAutoAdvance::readFileText() const
{
    // An empty File reads as empty text without touching the disk.
    return file == juce::File() ? juce::String() : readTextCapped (file, maxFileBytes);
}

bool SharedAutoAdvance::writeFileText (const juce::String& text) const
{
    // A plain temporary file with default options, as the maker's other plug-ins write this one.
    return writeTextAtomically (file, text, 0);
}

} // namespace tavrin
