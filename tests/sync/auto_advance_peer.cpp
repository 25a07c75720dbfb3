// A stand-alone instance of the shared auto-advance watcher, so tests can run several in separate
// processes on one file. It prints one JSON line per event on standard output:
//   ready    {source}                                   once the watcher exists
//   publish  {ok, autoAdvance, section, changedAtMs, text} after each publish of the script
//   applied  {autoAdvance, section, changedAtMs}         per accepted message
//   seen     {text}                                     when the watcher took in a new file text
//
// Usage: auto_advance_peer <file> <names as JSON list> <script as JSON list> <run time in ms>
// A script step is {"autoAdvance": bool, "section": int, "at": ms | "onSection": int,
// "repeat": count, "every": ms}: it publishes at a time after start, or when a message naming
// that section was applied, and then repeats `repeat` - 1 more times `every` ms apart.

#include <cstdio>

#include <juce_events/juce_events.h>

#include "sync/SharedAutoAdvance.h"

namespace
{
    void emit (const juce::String& event, std::initializer_list<std::pair<const char*, juce::var>> fields)
    {
        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("event", event);

        for (const auto& field : fields)
            object->setProperty (field.first, field.second);

        const auto line = juce::JSON::toString (juce::var (object.release()), true) + "\n";
        std::fputs (line.toRawUTF8(), stdout);
        std::fflush (stdout);
    }

    struct Step
    {
        bool autoAdvance = false;
        int section = -1;
        juce::int64 dueMs = -1; // -1 until its trigger fires
        int onSection = -1;
        int remaining = 1;
        int everyMs = 0;
    };

    class Peer : private juce::Timer
    {
    public:
        Peer (const juce::File& file, juce::StringArray namesToUse, std::vector<Step> stepsToRun)
            : watcher (file), names (std::move (namesToUse)), steps (std::move (stepsToRun))
        {
            watcher.getSectionNames = [this] { return names; };
            watcher.onAutoAdvance = [this] (bool on) { applied (-1, on); };
            watcher.onAutoAdvanceForSection = [this] (int section, bool on) { applied (section, on); };
            reportedText = watcher.getLastText();
            emit ("ready", { { "source", watcher.getOwnSource() } });
            startTimer (1);
        }

        ~Peer() override { stopTimer(); }

    private:
        static juce::int64 nowMs() { return (juce::int64) juce::Time::getMillisecondCounterHiRes(); }

        void applied (int section, bool on)
        {
            emit ("applied", { { "autoAdvance", on }, { "section", section },
                               { "changedAtMs", watcher.getLastSeenChangedAtMs() } });

            for (auto& step : steps)
                if (step.onSection >= 0 && step.onSection == section && step.dueMs < 0 && step.remaining > 0)
                    step.dueMs = nowMs();
        }

        void timerCallback() override
        {
            reportSeenText();

            for (auto& step : steps)
            {
                while (step.remaining > 0 && step.dueMs >= 0 && nowMs() >= step.dueMs)
                {
                    const auto before = watcher.getLastText();
                    watcher.publish (step.autoAdvance, step.section);
                    const auto ok = watcher.getLastText() != before;
                    reportedText = watcher.getLastText();
                    emit ("publish", { { "ok", ok }, { "autoAdvance", step.autoAdvance }, { "section", step.section },
                                       { "changedAtMs", watcher.getLastSeenChangedAtMs() }, { "text", reportedText } });

                    --step.remaining;
                    step.dueMs = step.remaining > 0 ? nowMs() + step.everyMs : -1;

                    if (step.everyMs > 0)
                        break;
                }
            }
        }

        void reportSeenText()
        {
            if (watcher.getLastText() == reportedText)
                return;

            reportedText = watcher.getLastText();
            emit ("seen", { { "text", reportedText } });
        }

        tavrin::SharedAutoAdvance watcher;
        juce::StringArray names;
        std::vector<Step> steps;
        juce::String reportedText;
    };

    std::vector<Step> parseScript (const juce::var& script, juce::int64 startMs)
    {
        std::vector<Step> steps;

        if (const auto* list = script.getArray())
        {
            for (const auto& item : *list)
            {
                Step step;
                step.autoAdvance = item.getProperty ("autoAdvance", false);
                step.section = item.getProperty ("section", -1);
                step.onSection = item.getProperty ("onSection", -1);
                step.remaining = juce::jmax (1, (int) item.getProperty ("repeat", 1));
                step.everyMs = item.getProperty ("every", 0);

                if (item.hasProperty ("at"))
                    step.dueMs = startMs + (int) item.getProperty ("at", 0);

                steps.push_back (step);
            }
        }

        return steps;
    }
}

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fputs ("usage: auto_advance_peer <file> <names JSON> <script JSON> <run ms>\n", stderr);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray names;

    const auto parsedNames = juce::JSON::parse (juce::String::fromUTF8 (argv[2]));

    if (const auto* list = parsedNames.getArray())
        for (const auto& name : *list)
            names.add (name.toString());

    const auto startMs = (juce::int64) juce::Time::getMillisecondCounterHiRes();
    Peer peer (juce::File (juce::String::fromUTF8 (argv[1])), names,
               parseScript (juce::JSON::parse (juce::String::fromUTF8 (argv[3])), startMs));

    juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::String (argv[4]).getIntValue());
    return 0;
}
