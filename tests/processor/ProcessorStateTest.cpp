/*
 * Tests saving and loading the processor's state: the blob is binary XML of a ValueTree whose
 * seven parameter children come first and the PersistentState model last. The helpers stateOf,
 * load and blobOf wrap getStateInformation, setStateInformation and copyXmlToBinary so each test
 * can round-trip blobs. Unreadable, malformed or hostile blobs must reset the model to its
 * defaults with a new syncInstanceId, while a processor in sync mode 1 keeps its identity and mode
 * across loads. Other tests check that host parameter values still pending are applied when
 * saving, also from another thread, and which resets notify the host.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "support/HostileStateBlobs.h"
#include "support/WorkerDeadline.h"
#include "processor/SavedState.h"
#include "processor/VeltraneSectionParameter.h"

#include <thread>

using namespace ProcessorTestSupport;

namespace
{
    juce::MemoryBlock stateOf (VeltraneProcessor& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

    void load (VeltraneProcessor& processor, const juce::MemoryBlock& blob)
    {
        // setStateInformation takes an int byte count, so the MemoryBlock size is narrowed here.
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    juce::MemoryBlock blobOf (const juce::String& xml)
    {
        juce::MemoryBlock blob;
        // The parse result is dereferenced without a check, so blobOf is only given well-formed
        // literal XML.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), blob);
        return blob;
    }
}

TEST (ProcessorState, BlobIsBinaryXmlOfTheTreeWithTheModelLast)
{
    VeltraneProcessor processor;
    const auto blob = stateOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    // The layout checked below is 4 magic bytes, a 4-byte little-endian text length, the text and
    // one terminating zero byte, so a blob of 9 bytes or less holds no text at all.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    // The 9 extra bytes are the magic, the length word and the trailing zero; a 500-byte XML text
    // gives a 509-byte blob.
    EXPECT_EQ ((size_t) length + 9, blob.getSize());
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // No newline means the XML is written on a single line.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto tree = juce::ValueTree::fromXml (*juce::parseXML (text));
    EXPECT_EQ (tree.getType().toString(), "VeltraneState");
    // Eight children: the seven parameters checked below and the saved model at index 7.
    ASSERT_EQ (tree.getNumChildren(), 8);

    const char* ids[] { "syncMode", "outputLayerMode", "bassLegato", "bodyLegato", "shimmerLegato", "bodyVoicing", "shimmerVoicing" };
    // Defaults in the same order as ids: sync mode and output layer at 0, bass legato off, body
    // and shimmer legato on, and both voicings at choice 2.
    const double values[] { 0, 0, 0, 1, 1, 2, 2 };
    for (int i = 0; i < 7; ++i)
    {
        const auto param = tree.getChildWithProperty ("id", ids[i]);
        ASSERT_TRUE (param.isValid()) << ids[i];
        EXPECT_EQ ((double) param.getProperty ("value"), values[i]) << ids[i];
    }

    // Right after construction the saved model is the default one.
    const auto saved = tree.getChild (7);
    EXPECT_EQ (saved.getType().toString(), "PersistentState");
    PersistentState defaults;
    // syncInstanceId is drawn fresh per processor, so the defaults take it from the save and every
    // other property must match.
    defaults.syncInstanceId = saved.getProperty ("syncInstanceId").toString();
    EXPECT_TRUE (saved.isEquivalentTo (persistentStateToTree (defaults)));
}

TEST (ProcessorState, SaveLoadSaveGivesTheSameBytes)
{
    VeltraneProcessor first;
    auto m = modelWithSections ({ { "Intro", "C G Am F" }, { "Hook", "Dm7 G7 Cmaj7" } });
    m.selectedSectionViewIndex = 1;
    m.outputLayerMode = 2;
    m.bodyLegato = false;
    // Selecting a section, changing the output layer and turning body legato off moves several
    // parameters off their defaults, so the byte comparison covers parameters as well as sections.
    first.resetPersistentState (m, false);
    const auto saved = stateOf (first);

    VeltraneProcessor second;
    load (second, saved);
    // Equal bytes show that loading and saving again neither drops nor reorders anything, the sync
    // identity included.
    EXPECT_EQ (stateOf (second), saved);
    EXPECT_EQ (modelOf (second).syncInstanceId, m.syncInstanceId);
    // Output layer 2 reads back as "Body" on the reloaded parameter, not only in the model.
    EXPECT_EQ (second.getParameterTree().getParameter ("outputLayerMode")->getCurrentValueAsText(), "Body");
    EXPECT_EQ (second.getSectionParameterStep(), 1);
    // The section parameter's step equals the selected section view index, and its text is that
    // section's name.
    EXPECT_EQ (second.getSectionParameter()->getCurrentValueAsText(), "Hook");
}

TEST (ProcessorState, UnreadableBlobsResetToTheDefaults)
{
    juce::Random random (77);
    juce::MemoryBlock noise (300);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // Four unreadable inputs: an empty blob, 300 random bytes from a fixed seed, valid binary XML
    // under the wrong root tag, and a blob with the right magic whose text is cut short.
    const juce::MemoryBlock blobs[] { {}, noise, blobOf ("<SomethingElse progression=\"x\"/>"),
                                      juce::MemoryBlock ("VC2!\x05\x00\x00\x00<a", 10) };

    for (size_t i = 0; i < std::size (blobs); ++i)
    {
        VeltraneProcessor processor;
        processor.resetPersistentState (modelWithSections ({ { "A", "C" } }), false);
        const auto before = modelOf (processor);

        load (processor, blobs[i]);
        const auto after = modelOf (processor);
        EXPECT_TRUE (after.sections.isEmpty()) << i;
        // A reset draws a new syncInstanceId, so a changed id shows the defaults were installed
        // rather than the old model kept.
        EXPECT_NE (after.syncInstanceId, before.syncInstanceId) << i;
        // Even after a failed load the processor still writes a non-empty state.
        EXPECT_EQ (stateOf (processor).getSize() > 0, true);
    }
}

TEST (ProcessorState, HostileBlobsGiveTheDefaultsWithoutReachingJucesParser)
{
    // A valid state with text outside ASCII, to damage in different ways.
    const std::string good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VeltraneState>"
                             "<PersistentState progression=\"C G\"><Sections><SectionChain><Section name=\"Caf\xc3\xa9 \xf0\x9d\x84\x9e\" "
                             "progression=\"Am F\"/></SectionChain></Sections></PersistentState></VeltraneState>";

    struct Case { const char* name; std::string text; };
    const Case cases[] {
        // JUCE 7's XmlDocument loops forever on the first (well-formed, but no state of ours) and reads
        // past its buffer on the next two.
        { "instruction then text",          "<VeltraneState><?x?>b</VeltraneState>" },
        { "cut-off character reference",    "<VeltraneState>&#x" },
        { "instruction in an open element", "<a><?x?>b" },
        { "tag then 0xFF",                  "<s>\xff" },
        { "truncated sequence at the end",  good + "\xe2\x82" },
        { "overlong form",                  juce::String (good).replace ("Caf\xc3\xa9", "Caf\xc0\xaf").toStdString() },
        { "lone surrogate",                 juce::String (good).replace ("Caf\xc3\xa9", "Caf\xed\xa0\x80").toStdString() },
        { "U+FFFF",                         juce::String (good).replace ("Caf\xc3\xa9", "Caf\xef\xbf\xbf").toStdString() },
        // JUCE's parser recurses once per level: this deep, it would overflow the stack.
        { "nested 100 000 deep",            deeplyNestedState (100000) },
        { "20 MiB",                         "<VeltraneState a=\"" + std::string (20 * 1024 * 1024, 'x') + "\"/>" },
    };

    {
        VeltraneProcessor processor;
        load (processor, hostStateBlob (good));
        ASSERT_EQ (modelOf (processor).sections.size(), 1) << "the undamaged text loads";
        EXPECT_EQ (modelOf (processor).sections[0].name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xf0\x9d\x84\x9e")));
    }

    for (const auto& c : cases)
    {
        // Each would hang this test or crash it under the address sanitizer if JUCE's parser saw it. Read on
        // a worker with a guard deadline: a reader caught in a loop fails this case instead of stalling the run.
        const auto blob = std::make_shared<juce::MemoryBlock> (hostStateBlob (c.text));
        // Only the first case is well-formed XML, so it alone may come back non-null from
        // stateXmlFromBinary; every other text must be refused.
        const bool wellFormed = c.text.rfind ("<VeltraneState><?x?>", 0) == 0;
        // The blob and result live in shared_ptr captures so a worker still running past the
        // deadline writes to memory that outlives this iteration.
        auto parsed = std::make_shared<bool> (false);

        ASSERT_TRUE (finishesWithin (10000, [blob, parsed] { *parsed = stateXmlFromBinary (blob->getData(), (int) blob->getSize()) != nullptr; }))
            << c.name << ": still parsing at the guard deadline";
        EXPECT_EQ (*parsed, wellFormed) << c.name;

        auto processor = std::make_unique<VeltraneProcessor>();
        processor->resetPersistentState (modelWithSections ({ { "A", "C" } }), false);
        const auto before = modelOf (*processor);

        // The processor is handed to the worker as a raw pointer so that, on a timeout, it can be
        // leaked instead of destroyed while the worker may still touch it.
        if (! finishesWithin (10000, [blob, target = processor.get()] { load (*target, *blob); }))
        {
            processor.release();   // the worker still uses it
            FAIL() << c.name << ": still loading at the guard deadline";
        }

        const auto after = modelOf (*processor);
        EXPECT_TRUE (after.sections.isEmpty()) << c.name;
        EXPECT_NE (after.syncInstanceId, before.syncInstanceId) << c.name;
    }
}

TEST (ProcessorState, TheBlobLayoutIsReadAsJuceWritesIt)
{
    const std::string text = "<VeltraneState><PersistentState progression=\"Dm G\"/></VeltraneState>";
    auto exact = hostStateBlob (text);
    EXPECT_NE (stateXmlFromBinary (exact.getData(), (int) exact.getSize()), nullptr);

    // A length that counts the terminator, or runs past the blob, still gives the same text.
    for (const auto length : { (juce::uint32) text.size() + 1, (juce::uint32) 1 << 31, (juce::uint32) 0xffffffff })
    {
        auto blob = exact;
        // The length is the second 32-bit word and is stored little-endian; swapIfBigEndian writes
        // it that way on any host.
        static_cast<juce::uint32*> (blob.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
        EXPECT_NE (stateXmlFromBinary (blob.getData(), (int) blob.getSize()), nullptr) << length;
    }

    auto wrongMagic = exact;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    EXPECT_EQ (stateXmlFromBinary (wrongMagic.getData(), (int) wrongMagic.getSize()), nullptr);
    // Eight bytes hold the magic and length but no text, so nothing parses; a null pointer with
    // size zero is refused the same way.
    EXPECT_EQ (stateXmlFromBinary (exact.getData(), 8), nullptr);
    EXPECT_EQ (stateXmlFromBinary (nullptr, 0), nullptr);
}

TEST (ProcessorState, AChosenSyncModeSurvivesLoads)
{
    VeltraneProcessor processor;
    // The value sits pending until applyPendingParameterValues moves it into the model that
    // modelOf reads through makeGenerationRequest.
    processor.parameterChanged ("syncMode", 1.0f);
    processor.applyPendingParameterValues();
    const auto identity = modelOf (processor).syncInstanceId;

    VeltraneProcessor other;
    load (processor, stateOf (other));
    // With sync mode 1 set, both a full state from another processor and the empty blob below keep
    // this processor's identity and mode.
    EXPECT_EQ (modelOf (processor).syncInstanceId, identity);
    EXPECT_EQ (modelOf (processor).syncMode, 1);

    load (processor, juce::MemoryBlock());
    EXPECT_EQ (modelOf (processor).syncInstanceId, identity);
    EXPECT_EQ (modelOf (processor).syncMode, 1);
}

TEST (ProcessorState, OnlyAResetThatChangesTheSectionsTellsTheHost)
{
    VeltraneProcessor processor;
    HostNotifications host;
    processor.addListener (&host);

    // Going from no sections to two changes the section parameter's steps, which raises exactly
    // one parameter-info change.
    processor.resetPersistentState (modelWithSections ({ { "A", "" }, { "B", "" } }), false);
    EXPECT_EQ (host.parameterInfoChanges, 1);
    // Only a progression differs; the count and names stay, so the steps and the notification
    // count stay as well.
    processor.resetPersistentState (modelWithSections ({ { "A", "Am" }, { "B", "" } }), false);
    EXPECT_EQ (host.parameterInfoChanges, 1);   // same names: same steps

    VeltraneProcessor source;
    source.resetPersistentState (modelWithSections ({ { "X", "" } }), false);
    load (processor, stateOf (source));         // the tree load does not tell
    EXPECT_EQ (host.parameterInfoChanges, 1);
    // The load did replace the two sections with one, even though the host was not told.
    EXPECT_EQ (processor.getSections().size(), 1);

    processor.removeListener (&host);
}

TEST (ProcessorState, LoadsTheOlderFormat)
{
    VeltraneProcessor processor;
    // The older format has the root tag Veltrane, gives body voicing through inversionType, and
    // keeps its sections as JSON in the jsonPayload attribute of SectionChain.
    load (processor, blobOf ("<Veltrane progression=\"Am F\" inversionType=\"6\" outputLayerMode=\"3\">"
                             "<SectionChain jsonPayload='{\"sections\":[{\"name\":\"Old\"}]}'/></Veltrane>"));
    const auto m = modelOf (processor);
    EXPECT_EQ (m.progression, "Am F");
    EXPECT_EQ (m.bodyVoicing, 6);
    ASSERT_EQ (m.sections.size(), 1);
    EXPECT_EQ (m.sections[0].name, "Old");
    // Voicing 6 shows as "Jazz" on the parameter as well as in the model.
    EXPECT_EQ (processor.getParameterTree().getParameter ("bodyVoicing")->getCurrentValueAsText(), "Jazz");

    // Saved again, it is the current form.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (processor).getData(), (int) stateOf (processor).getSize());
    EXPECT_EQ (xml->getTagName(), "VeltraneState");
}

TEST (ProcessorState, SavingAppliesHostChangesStillPending)
{
    VeltraneProcessor processor;
    // No applyPendingParameterValues call follows, so the saved 6 shows that getStateInformation
    // applies values still pending.
    processor.parameterChanged ("bodyVoicing", 6.0f);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (stateOf (processor).getData(), (int) stateOf (processor).getSize());
    EXPECT_EQ (xml->getChildByName ("PersistentState")->getIntAttribute ("bodyVoicing"), 6);
}

TEST (ProcessorState, SaveOnAnotherThreadRightAfterAHostChangeReloadsWithIt)
{
    // Hosts without an open editor save from their own threads; the timer that applies host values
    // runs on the message thread, which this test never lets run in between.
    VeltraneProcessor processor, reloaded;

    // choices is the number of values a parameter takes, so the next value can wrap around.
    struct Field { const char* id; int choices; std::function<int (const PersistentState&)> read; };
    const Field fields[] {
        { "bodyVoicing", 7, [] (const PersistentState& m) { return m.bodyVoicing; } },
        { "shimmerVoicing", 7, [] (const PersistentState& m) { return m.shimmerVoicing; } },
        { "outputLayerMode", 7, [] (const PersistentState& m) { return m.outputLayerMode; } },
        { "bassLegato", 2, [] (const PersistentState& m) { return (int) m.bassLegato; } },
        { "shimmerLegato", 2, [] (const PersistentState& m) { return (int) m.shimmerLegato; } },
    };

    int mismatches = 0;

    // 200 saves cycle through the five fields, 40 saves each, with the value changing on every
    // save.
    for (int i = 0; i < 200; ++i)
    {
        const auto& field = fields[(size_t) i % std::size (fields)];
        auto& parameter = *processor.getParameterTree().getParameter (field.id);
        // Current value plus one, wrapping: a voicing at 6 of 7 choices goes to 0, and a legato
        // flag at 1 of 2 goes to 0.
        const auto value = ((int) parameter.convertFrom0to1 (parameter.getValue()) + 1) % field.choices;

        juce::MemoryBlock blob;
        // The parameter is set and the state saved on a separate thread joined before the reload,
        // the way a host saving from its own thread does before the message thread gets a turn.
        std::thread host ([&]
        {
            parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float) value));
            processor.getStateInformation (blob);
        });
        host.join();

        load (reloaded, blob);

        // Both the reloaded model field and the reloaded parameter must carry the new value;
        // either one lagging counts as a mismatch.
        if (field.read (modelOf (reloaded)) != value
            || (int) reloaded.getParameterTree().getParameter (field.id)->convertFrom0to1 (
                   reloaded.getParameterTree().getParameter (field.id)->getValue()) != value)
        {
            ++mismatches;
            ADD_FAILURE() << "save " << i << ": " << field.id << " should reload as " << value;
        }
    }

    EXPECT_EQ (mismatches, 0);
}
