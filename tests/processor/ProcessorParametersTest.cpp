/*
 * Tests how the processor's eight host parameters map onto its persistent model, and the path a
 * host change takes into it. A host change reaches parameterChanged on whatever thread sends it
 * and is held as a pending value. It reaches the model only when applyPendingParameterValues runs,
 * either called directly or by the processor's timer. Values the model pushes back into the
 * parameters must not return as host changes. The section parameter's step texts, text parsing and
 * rounding are checked through VeltraneSectionParameter. The last tests race host changes against
 * model pushes and require that no host value is lost or handed back.
 */
#include <gtest/gtest.h>

#include "ProcessorTestSupport.h"
#include "processor/VeltraneSectionParameter.h"
#include "support/AudioThreadGuard.h"

#include <thread>
#include <utility>

using namespace ProcessorTestSupport;

namespace
{
    // Looks the parameter up by ID and dereferences the result unchecked, so only IDs registered
    // in the tree may be passed.
    juce::RangedAudioParameter& parameter (VeltraneProcessor& p, const char* id)
    {
        return *p.getParameterTree().getParameter (id);
    }

    // Sets a plain choice index the way a host does: it is converted to the 0..1 range first
    // (voicing 6 of steps 0..6 becomes 1.0), then listeners are notified, which is the route a
    // host change takes into the processor.
    void hostSets (VeltraneProcessor& p, const char* id, int plainValue)
    {
        auto& param = parameter (p, id);
        param.setValueNotifyingHost (param.convertTo0to1 ((float) plainValue));
    }
}

TEST (ProcessorParameters, EightParametersInOrderWithTheirChoicesAndDefaults)
{
    VeltraneProcessor processor;
    const auto& params = processor.getParameters();
    // The loop below pairs getParameters() with the table by index, so a reordered or added
    // parameter fails here or on the ID check.
    ASSERT_EQ (params.size(), 8);

    struct Expected { const char* id; const char* name; int steps; float defaultValue; const char* defaultText; };
    // Defaults are normalised values: voicing default index 2 of steps 0..6 is 2/6 and reads
    // "Smooth"; the two-step switches default to 0 (Off) or 1 (On).
    const Expected expected[] {
        { "syncMode", "Sync Mode", 3, 0.0f, "Off" },
        { "outputLayerMode", "Output Layer", 7, 0.0f, "All" },
        { "bassLegato", "Bass Legato", 2, 0.0f, "Off" },
        { "bodyLegato", "Body Legato", 2, 1.0f, "On" },
        { "shimmerLegato", "Shimmer Legato", 2, 1.0f, "On" },
        { "bodyVoicing", "Body Voicing", 7, 2.0f / 6.0f, "Smooth" },
        { "shimmerVoicing", "Shimmer Voicing", 7, 2.0f / 6.0f, "Smooth" },
        { "activeSection", "Section", 2, 0.0f, "Auto-Advance" },
    };

    for (int i = 0; i < params.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[i]);
        ASSERT_NE (p, nullptr);
        const auto& e = expected[i];
        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getVersionHint(), 1) << e.id;
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getNumSteps(), e.steps) << e.id;
        EXPECT_FLOAT_EQ (p->getDefaultValue(), e.defaultValue) << e.id;
        // getValue is checked beside getDefaultValue so a fresh processor must actually start at
        // its default, not only declare it.
        EXPECT_FLOAT_EQ (p->getValue(), e.defaultValue) << e.id;
        EXPECT_EQ (p->getCurrentValueAsText(), e.defaultText) << e.id;
    }

    EXPECT_EQ (parameter (processor, "outputLayerMode").getAllValueStrings(),
               juce::StringArray ({ "All", "Bass", "Body", "Shimmer", "Bass + Body", "Bass + Shimmer", "Body + Shimmer" }));
    EXPECT_EQ (parameter (processor, "bodyVoicing").getAllValueStrings(),
               juce::StringArray ({ "None", "First Inversion", "Smooth", "Guitarist", "Pianist", "Bassist", "Jazz" }));
    EXPECT_EQ (parameter (processor, "syncMode").getAllValueStrings(), juce::StringArray ({ "Off", "Leader", "Follower" }));
}

TEST (ProcessorParameters, HostAutomationReachesTheModelOnlyOnTheMessageThread)
{
    VeltraneProcessor processor;
    // The bank exchange's request counter before the change; a rise afterwards shows the voicing
    // change asked for a recompile.
    const auto requestsBefore = processor.getBankExchange().latestRequest();

    const juce::String id ("bodyVoicing");
    // The intake runs inside AudioThreadGuard, and zero violations means parameterChanged did
    // nothing the guard flags on that thread.
    AudioThreadGuard guard;
    guard.run ([&] { processor.parameterChanged (id, 6.0f); });
    EXPECT_EQ (guard.violations(), 0u);
    EXPECT_EQ (modelOf (processor).bodyVoicing, 2);   // not applied on the calling thread

    // Applying the pending value sets bodyVoicing to 6, mirrors it into inversionType, raises the
    // request counter and leaves the parameter reading "Jazz".
    processor.applyPendingParameterValues();
    const auto m = modelOf (processor);
    EXPECT_EQ (m.bodyVoicing, 6);
    EXPECT_EQ (m.inversionType, 6);
    EXPECT_GT (processor.getBankExchange().latestRequest(), requestsBefore);
    EXPECT_EQ (parameter (processor, "bodyVoicing").getCurrentValueAsText(), "Jazz");

    // The timer applies what the host sends without anyone asking.
    hostSets (processor, "shimmerVoicing", 4);
    // No apply call is made here, so this passes only if the processor applies pending values on
    // its own; waitUntil polls until the model shows index 4.
    EXPECT_TRUE (waitUntil ([&] { return modelOf (processor).shimmerVoicing == 4; }));
}

TEST (ProcessorParameters, PendingValuesAreRoundedAndRangeChecked)
{
    // Each case passes a raw plain value straight to parameterChanged, skipping the 0..1
    // conversion, then reads one model field after applying.
    struct Case { const char* id; float value; std::function<int (const PersistentState&)> field; int expected; };
    // Out-of-range values leave the default in place: syncMode 5 of 0..2 stays 0, outputLayerMode
    // 7 of 0..6 stays 0, bodyVoicing 9 stays 2. In-range values round to the nearest index: 3.49
    // gives 3, 0.4 gives 0, 0.5 gives 1.
    const Case cases[] {
        { "syncMode", 5.0f, [] (const PersistentState& m) { return m.syncMode; }, 0 },
        { "syncMode", 1.0f, [] (const PersistentState& m) { return m.syncMode; }, 1 },
        { "outputLayerMode", 2.5f, [] (const PersistentState& m) { return m.outputLayerMode; }, 3 },   // halves away from zero
        { "outputLayerMode", 7.0f, [] (const PersistentState& m) { return m.outputLayerMode; }, 0 },
        { "bodyVoicing", 9.0f, [] (const PersistentState& m) { return m.bodyVoicing; }, 2 },
        { "shimmerVoicing", 3.49f, [] (const PersistentState& m) { return m.shimmerVoicing; }, 3 },
        { "bassLegato", 0.5f, [] (const PersistentState& m) { return (int) m.bassLegato; }, 1 },
        { "bodyLegato", 0.4f, [] (const PersistentState& m) { return (int) m.bodyLegato; }, 0 },
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case, so an earlier case's value cannot hide a rejected one.
        VeltraneProcessor processor;
        processor.parameterChanged (c.id, c.value);
        processor.applyPendingParameterValues();
        EXPECT_EQ (c.field (modelOf (processor)), c.expected) << c.id << " " << c.value;
    }

    // Two host changes before the update: the last one counts; an unknown id is ignored.
    VeltraneProcessor processor;
    processor.parameterChanged ("bodyVoicing", 3.0f);
    processor.parameterChanged ("bodyVoicing", 5.0f);
    processor.parameterChanged ("Bypass", 1.0f);
    processor.applyPendingParameterValues();
    EXPECT_EQ (modelOf (processor).bodyVoicing, 5);
}

TEST (ProcessorParameters, AFollowerRefusesArrangementChangesButTakesTheOutputLayer)
{
    VeltraneProcessor processor;
    auto follower = modelOf (processor);
    // syncMode 2 is "Follower". resetPersistentState installs it, and the bank must be current
    // before the request counter is recorded.
    follower.syncMode = 2;
    processor.resetPersistentState (follower, false);
    ASSERT_TRUE (bankIsCurrent (processor));
    const auto requests = processor.getBankExchange().latestRequest();

    // Two arrangement parameters and the output layer are changed; only outputLayerMode 4 ("Bass +
    // Body") is expected to reach the model.
    hostSets (processor, "bodyVoicing", 6);
    hostSets (processor, "bassLegato", 1);
    hostSets (processor, "outputLayerMode", 4);
    processor.applyPendingParameterValues();

    const auto m = modelOf (processor);
    EXPECT_EQ (m.bodyVoicing, 2);
    EXPECT_FALSE (m.bassLegato);
    EXPECT_EQ (m.outputLayerMode, 4);
    EXPECT_EQ (processor.getBankExchange().latestRequest(), requests);   // nothing to recompile
    // The refused values are written back into the parameters, so the host sees the model's
    // "Smooth" and Off again rather than what it sent.
    EXPECT_EQ (parameter (processor, "bodyVoicing").getCurrentValueAsText(), "Smooth");
    EXPECT_EQ (parameter (processor, "bassLegato").getValue(), 0.0f);
}

TEST (ProcessorParameters, PushesFromTheModelNeverComeBackAsHostChanges)
{
    VeltraneProcessor processor;
    auto m = modelOf (processor);
    // inversionType is set together with bodyVoicing, matching what the intake itself does when it
    // applies a voicing.
    m.bodyVoicing = m.inversionType = 4;
    m.outputLayerMode = 5;
    processor.resetPersistentState (m, false);

    EXPECT_EQ (parameter (processor, "bodyVoicing").getCurrentValueAsText(), "Pianist");
    EXPECT_EQ (parameter (processor, "outputLayerMode").getCurrentValueAsText(), "Bass + Shimmer");

    // The state revision is used as a change counter: it staying put shows the parameter updates
    // made by resetPersistentState left nothing pending.
    const auto revision = processor.getStateRevision();
    processor.applyPendingParameterValues();
    EXPECT_EQ (processor.getStateRevision(), revision);   // nothing was pending
}

TEST (SectionParameter, StepTextsFollowTheSections)
{
    VeltraneProcessor processor;
    // Names are trimmed (" Verse " becomes "Verse") and an empty name reads "Section N" with its
    // 1-based index; one Auto-Advance step follows the sections, so two sections give three steps.
    processor.resetPersistentState (modelWithSections ({ { " Verse ", "" }, { "", "" } }), false);
    auto& section = *processor.getSectionParameter();

    // Three steps means the normalised values 0, 0.5 and 1 for steps 0, 1 and 2.
    EXPECT_EQ (section.getNumSteps(), 3);
    EXPECT_EQ (section.getAllValueStrings(), juce::StringArray ({ "Verse", "Section 2", "Auto-Advance" }));
    EXPECT_EQ (section.getText (0.0f, 2), "Verse");
    EXPECT_EQ (section.getText (0.5f, 2), "Section 2");
    EXPECT_EQ (section.getText (1.0f, 2), "Auto-Advance");

    struct Case { const char* text; float value; };
    // Names match case-insensitively with surrounding spaces ignored, and a number is a 1-based
    // section ("2" gives 0.5). "0" and an unknown name fall to step 0, while "7", past the
    // sections, clamps to the last step, Auto-Advance.
    const Case cases[] { { "verse", 0.0f }, { "  AUTO-ADVANCE ", 1.0f }, { "2", 0.5f }, { "0", 0.0f },
                         { "7", 1.0f }, { "chorus", 0.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (section.getValueForText (c.text), c.value) << c.text;
}

TEST (SectionParameter, WithoutSectionsBothStepsAreAutoAdvance)
{
    VeltraneProcessor processor;
    auto& section = *processor.getSectionParameter();
    // With no sections the parameter keeps two steps rather than one, both labelled Auto-Advance,
    // and a text match returns the first, 0.0.
    EXPECT_EQ (section.getNumSteps(), 2);
    EXPECT_EQ (section.getAllValueStrings(), juce::StringArray ({ "Auto-Advance", "Auto-Advance" }));
    EXPECT_TRUE (processor.isAutoAdvanceSelected());
    EXPECT_FLOAT_EQ (section.getValueForText ("Auto-Advance"), 0.0f);
}

TEST (SectionParameter, StepsRoundHalvesToEven)
{
    struct Case { double value; int steps; int expected; };
    // stepForValue rounds value × (steps − 1), with halves going to even: 0.25 of 3 is 0.5 and
    // gives 0, 0.75 is 1.5 and gives 2; 0.375 of 5 is 1.5 and gives 2, 0.625 is 2.5 and gives 2.
    // Results are clamped (−0.3 gives 0, 1.7 of 4 is 5.1 and gives 3), and a single step gives 0.
    const Case cases[] { { 0.25, 3, 0 }, { 0.75, 3, 2 }, { 0.125, 5, 0 }, { 0.375, 5, 2 }, { 0.625, 5, 2 },
                         { 0.6, 5, 2 }, { 0.4, 5, 2 }, { -0.3, 4, 0 }, { 1.7, 4, 3 }, { 0.9, 1, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (VeltraneSectionParameter::stepForValue (c.value, c.steps), c.expected) << c.value << " of " << c.steps;
}

TEST (SectionParameter, MovedFromTheModel)
{
    VeltraneProcessor processor;
    auto m = modelWithSections ({ { "A", "" }, { "B", "" }, { "C", "" } });
    // Three sections give four steps, so selected index 1 sits at 1/3.
    m.selectedSectionViewIndex = 1;
    processor.resetPersistentState (m, false);
    auto& section = *processor.getSectionParameter();
    EXPECT_FLOAT_EQ (section.getValue(), 1.0f / 3.0f);
    EXPECT_EQ (processor.getSectionParameterStep(), 1);

    // With sections present, index −1 leaves the step where it is, while index 9, past the end,
    // moves to step 3, Auto-Advance.
    processor.setSectionParameterIndex (-1);   // sections present: stays
    EXPECT_EQ (processor.getSectionParameterStep(), 1);
    processor.setSectionParameterIndex (9);
    EXPECT_EQ (processor.getSectionParameterStep(), 3);
    EXPECT_TRUE (processor.isAutoAdvanceSelected());

    // With sectionPlaybackMode 1, even an explicit index of 0 lands on the Auto-Advance step.
    m.sectionPlaybackMode = 1;
    processor.resetPersistentState (m, false);
    processor.setSectionParameterIndex (0);   // sections play in turn: the Auto-Advance step
    EXPECT_EQ (processor.getSectionParameterStep(), 3);
}

TEST (SectionParameter, DisplayedSectionPrefersANamedStepWhileStopped)
{
    struct Case { int sections; int selected; float parameter; int expected; };
    // With three sections there are four steps, so 0.34 × 3 ≈ 1.02 rounds to step 1. A named step
    // wins over the selection (selected 2 at step 0 gives 0), except that step 0 with nothing
    // selected gives −1. The Auto-Advance step defers to the selection, clamped to the last
    // section.
    const Case cases[] {
        { 0, -1, 0.0f, -1 },
        { 3, -1, 0.0f, -1 },   // the default step does not override "nothing selected"
        { 3, -1, 0.34f, 1 },
        { 3, 2, 0.0f, 0 },
        { 3, 2, 1.0f, 2 },     // Auto-Advance step: the selection
        { 3, 9, 1.0f, 2 },     // selection past the end counts as the last section
        { 3, 1, 0.34f, 1 },
    };

    for (const auto& c : cases)
    {
        VeltraneProcessor processor;
        auto m = modelOf (processor);
        for (int i = 0; i < c.sections; ++i)
            m.sections.add ({});
        m.selectedSectionViewIndex = c.selected;
        processor.resetPersistentState (m, false);
        processor.getSectionParameter()->setValue (c.parameter);

        EXPECT_EQ (processor.getDisplayedSectionIndex(), c.expected)
            << c.sections << " sections, selected " << c.selected << ", parameter " << c.parameter;
    }
}

TEST (ProcessorParameters, AHostChangeIsTakenWithTheValueItCarries)
{
    // The interleaving that lost automation, step by step: the host thread sets a value, the message
    // thread's push sets the parameter back to the model's before the host's notification runs, then
    // the notification arrives. The intake must take the value the change carried, not the parameter's.
    VeltraneProcessor processor;
    auto& voicing = parameter (processor, "bodyVoicing");

    // setValue stores a value without notifying, and sendValueChangedMessageToListeners notifies
    // with a given value. Together they replay host 5, push back to 2, and then the late
    // notification carrying 5 while the parameter reads 2.
    voicing.setValue (voicing.convertTo0to1 (5.0f));
    voicing.setValue (voicing.convertTo0to1 (2.0f));
    voicing.sendValueChangedMessageToListeners (voicing.convertTo0to1 (5.0f));

    processor.applyPendingParameterValues();
    EXPECT_EQ (modelOf (processor).bodyVoicing, 5);
    // After applying, the parameter reads index 5 ("Bassist") again, matching the model.
    EXPECT_EQ (voicing.getCurrentValueAsText(), "Bassist");
}

TEST (ProcessorParameters, AModelPushLeavesAWaitingHostValueStanding)
{
    // A push of other model values before the timer runs must not hand the host its older value back.
    VeltraneProcessor processor;
    // Voicing 6 waits as pending while setShimmerLegato changes the model and pushes its values to
    // the parameters.
    hostSets (processor, "bodyVoicing", 6);
    processor.setShimmerLegato (false);

    // Both are visible before any apply: the waiting host value still reads "Jazz", and the pushed
    // legato reads Off.
    EXPECT_EQ (parameter (processor, "bodyVoicing").getCurrentValueAsText(), "Jazz");
    EXPECT_EQ (parameter (processor, "shimmerLegato").getValue(), 0.0f);

    processor.applyPendingParameterValues();
    EXPECT_EQ (modelOf (processor).bodyVoicing, 6);
    EXPECT_FALSE (modelOf (processor).shimmerLegato);
}

TEST (ProcessorParameters, AHostChangeMadeInsideAQuietPushIsKept)
{
    // The push's own echo is ignored; a change the host makes from its thread while that push is under way
    // is real. A listener on the pushed parameter holds the push until the host thread's change was made,
    // so the two always overlap, whatever the machine's load.
    VeltraneProcessor processor;
    auto& pushed = parameter (processor, "shimmerLegato");

    // The listener runs whilePushing on the first value change only. std::exchange clears it
    // before the call, so any later notification finds it empty.
    struct HoldThePush : juce::AudioProcessorParameter::Listener
    {
        std::function<void()> whilePushing;
        void parameterValueChanged (int, float) override { if (whilePushing) std::exchange (whilePushing, nullptr)(); }
        void parameterGestureChanged (int, bool) override {}
    } hold;

    hold.whilePushing = [&]
    {
        // The host change runs on a real second thread, and join makes it finish before the push's
        // notification returns.
        std::thread host ([&] { hostSets (processor, "bodyVoicing", 6); });
        host.join();
    };

    pushed.addListener (&hold);
    processor.setShimmerLegato (false);
    pushed.removeListener (&hold);

    // An empty whilePushing proves the push notified shimmerLegato, so the host change really
    // happened inside it.
    ASSERT_EQ (hold.whilePushing, nullptr) << "the push reached the parameter";
    EXPECT_EQ (pushed.getValue(), 0.0f);

    processor.applyPendingParameterValues();
    EXPECT_EQ (modelOf (processor).bodyVoicing, 6);
    EXPECT_FALSE (modelOf (processor).shimmerLegato);
}

TEST (ProcessorParameters, AutomationFromAnotherThreadIsKeptWhileTheMessageThreadPushes)
{
    // The message thread keeps pushing model values into the host parameters (each push's echo must be
    // ignored) while the host automates from its own thread: none of the host's changes may be lost.
    VeltraneProcessor processor;
    std::atomic<bool> done { false };
    // Only the host thread writes these counters, and they are read after join, which orders those
    // writes before the reads.
    int dropped = 0, sent = 0, lastSent = -1;

    std::thread host ([&]
    {
        for (int i = 0; i < 2000; ++i)
        {
            // Never the model's own value (Smooth), which the pushes write back: each set is a change.
            const int values[] { 0, 1, 3, 4, 5, 6 };
            const auto value = values[i % 6];
            hostSets (processor, "bodyVoicing", value);
            ++sent;
            lastSent = value;

            // The save folds in what is pending: it shows whether this change was taken in.
            juce::MemoryBlock blob;
            // A save right after each set must carry that value in the PersistentState element's
            // bodyVoicing attribute; any other value counts as dropped.
            processor.getStateInformation (blob);
            const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

            if (xml == nullptr || xml->getChildByName ("PersistentState") == nullptr
                || xml->getChildByName ("PersistentState")->getIntAttribute ("bodyVoicing") != value)
                ++dropped;
        }

        done = true;
    });

    // The message-thread side: it toggles shimmerLegato as fast as it can, each toggle a model
    // change pushed into the parameters, until the host loop ends.
    for (bool on = false; ! done.load(); on = ! on)
        processor.setShimmerLegato (on);

    host.join();
    EXPECT_EQ (sent, 2000);
    EXPECT_EQ (dropped, 0);

    // After the race the last value the host sent is the model's voicing.
    processor.applyPendingParameterValues();
    EXPECT_EQ (modelOf (processor).bodyVoicing, lastSent);
}
