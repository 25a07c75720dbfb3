// A console program that runs one real VeltraneProcessor, driven by a timed script, so tests can link
// plug-in instances that live in separate processes. It prints one JSON line per event and a "state"
// line whenever the song, the selection or the sync mode changed.

#include "PeerMain.h"
#include "processor/ProcessorTestSupport.h"
#include "processor/VeltraneProcessor.h"

namespace
{
    using ProcessorTestSupport::modelOf;

    // Owns one processor and runs the script's actions on the message thread. Every 50 ms it
    // prints a "state" line when the summary's text differs from the last one printed.
    class PluginPeer : private juce::Timer
    {
    public:
        explicit PluginPeer (std::map<juce::String, juce::String> arguments)
        {
            // The steps are scheduled before "started" is printed, so their times count from
            // construction, not from when a test sees the peer start.
            PeerMain::schedule (arguments["script"], [this] (const juce::String& action) { run (action); });
            print ("started", {});
            startTimer (50);
        }

        ~PluginPeer() override { stopTimer(); }

        bool isFinished() const noexcept { return finished; }

    private:
        void print (const juce::String& event, std::initializer_list<std::pair<const char*, juce::var>> fields)
        {
            PeerMain::print (event, juce::Time::currentTimeMillis(), fields);
        }

        int syncModeParameter() const
        {
            // The tests expect this choice index to equal the number run passes to setSyncMode: 0
            // for off, 1 for leader, 2 for follower. The reference dynamic_cast throws
            // std::bad_cast if the parameter is not a choice.
            return dynamic_cast<juce::AudioParameterChoice&> (*processor->getParameterTree().getParameter ("syncMode")).getIndex();
        }

        juce::var summary() const
        {
            const auto m = modelOf (*processor);
            juce::StringArray sections;

            for (const auto& s : m.sections)
                sections.add (s.name + "=" + s.progression);

            auto* object = new juce::DynamicObject();
            juce::var result (object);
            object->setProperty ("sections", sections.joinIntoString ("|"));
            object->setProperty ("selected", m.selectedSectionViewIndex);
            object->setProperty ("progression", m.progression);
            object->setProperty ("syncMode", processor->getSyncMode());
            object->setProperty ("modelSyncMode", m.syncMode);
            object->setProperty ("parameter", syncModeParameter());
            object->setProperty ("preFollower", m.preFollowerState.isValid());
            return result;
        }

        void timerCallback() override
        {
            // After the exit step the processor is gone, and the peer prints nothing more.
            if (processor == nullptr)
                return;

            // Comparing the compact JSON text catches a change in any summary field without
            // checking each field.
            const auto text = tavrin::CompactJson::toString (summary());

            if (text != lastSummary)
            {
                lastSummary = text;
                print ("state", { { "state", summary() } });
            }

            if (offOnceSongIs.isNotEmpty() && summary()["sections"].toString() == offOnceSongIs)
            {
                // The rule is cleared before "off" runs, so it fires only once even if the song
                // stays the same.
                offOnceSongIs = {};
                run ("off");
            }
        }

        void run (const juce::String& action)
        {
            // The scheduler has already removed the leading "ms:", so "progression:Am F" gives the
            // name progression and the argument "Am F". An action without a colon keeps its whole
            // text as the name and gets an empty argument. Unknown names do nothing.
            const auto name = action.upToFirstOccurrenceOf (":", false, false);
            const auto argument = action.fromFirstOccurrenceOf (":", false, false);

            if (name == "leader" || name == "follower" || name == "off")
            {
                const auto ok = processor->setSyncMode (name == "leader" ? 1 : (name == "follower" ? 2 : 0));
                print ("setSyncMode", { { "requested", name }, { "ok", ok }, { "mode", processor->getSyncMode() } });
            }
            else if (name == "takeover")
            {
                const auto ok = processor->takeOverLeadership();
                print ("takeover", { { "ok", ok }, { "mode", processor->getSyncMode() } });
            }
            else if (name == "progression")
            {
                processor->setProgression (argument);
            }
            else if (name == "sections")
            {
                // "name=progression|name=progression|..."
                SectionList sections;

                for (const auto& item : juce::StringArray::fromTokens (argument, "|", {}))
                {
                    SectionMode::SectionData s;
                    s.name = item.upToFirstOccurrenceOf ("=", false, false);
                    s.progression = item.fromFirstOccurrenceOf ("=", false, false);
                    sections.add (s);
                }

                processor->replaceAllSections (sections, 0);
            }
            else if (name == "offOnceSongIs")
            {
                // Off at the first tick whose song is this one ("name=progression|..."), e.g. once a
                // follower took the leader's song, however long that took.
                offOnceSongIs = argument;
            }
            else if (name == "select")
            {
                // An argument that is not a number reads as 0.
                processor->selectSection (argument.getIntValue());
            }
            else if (name == "exit")
            {
                // The processor is destroyed while the message loop still runs. finished is set
                // last, so the loop in PeerMain::run stops only after that.
                processor.reset();
                print ("exit", {});
                finished = true;
            }
        }

        // The member initialiser builds it, so it exists before the constructor body schedules any
        // step.
        std::unique_ptr<VeltraneProcessor> processor = std::make_unique<VeltraneProcessor>();
        juce::String lastSummary, offOnceSongIs;
        bool finished = false;
    };
}

int main (int argc, char** argv)
{
    return PeerMain::run<PluginPeer> (argc, argv);
}
