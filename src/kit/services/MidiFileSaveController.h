#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tavrin
{

/** Runs "Save to Disk" for a MIDI file already rendered into memory: proposes a name in a default
    folder, lets the user choose the destination, asks before replacing an existing file, and writes
    through a hidden temporary file beside the destination, so a failed save leaves the previous file
    whole. One save runs per controller; a new request cancels the pending one without a result.
    The dialogs are pluggable; the default backend uses the native save dialog and a JUCE alert
    window in the current theme's colours. Message thread only. */
class MidiFileSaveController
{
public:
    /** The outcome of one save. */
    struct Result
    {
        enum Code
        {
            Saved = 0,
            Cancelled = 1,
            Failed = 2
        };

        int code = Cancelled;
        juce::File file;       ///< the destination; empty when none was chosen
        juce::String message;  ///< the error text of Failed; empty otherwise
    };

    /** The look a backend that draws its own save dialog should give it. */
    struct DialogStyle
    {
        juce::String title;
        juce::Colour background, panel, field, text, secondaryText, outline, accent, error,
                     buttonBackground, buttonHighlight, accentText;
    };

    using FileCallback = std::function<void (juce::File)>;

    /** The dialogs and hooks of a save; any member may be empty. */
    struct Backend
    {
        /** Shows a save dialog; calls onChosen with the chosen file, or the empty file on cancel. */
        std::function<void (juce::Component& owner, const juce::File& proposed, const juce::String& title, FileCallback onChosen)> chooseFile;

        /** Asks whether an existing file may be replaced; onAnswer (true) replaces it. */
        std::function<void (juce::Component& owner, const juce::File& file, std::function<void (bool)> onAnswer)> confirmReplace;

        /** Closes whatever the backend still shows. */
        std::function<void()> closeDialogs;

        /** As chooseFile, for a backend that draws its own dialog; used instead of chooseFile when set. */
        std::function<void (juce::Component& owner, const juce::File& proposed, const DialogStyle& style, FileCallback onChosen)> chooseStyledFile;

        /** Shows a failure or a refused replacement and lets the user pick another file: onChosen with a
            file retries, with the empty file cancels. Without it, failures end the save at once. */
        std::function<void (const Result& result, FileCallback onChosen)> showProblem;

        /** The folder proposed first; the user's documents folder when empty. */
        std::function<juce::File()> defaultFolder;

        /** Told of each file written successfully. */
        std::function<void (const juce::File& file)> onSaved;
    };

    /** Uses the given backend when it can choose a file (chooseFile or chooseStyledFile) and has
        confirmReplace and closeDialogs; otherwise the default native one. */
    explicit MidiFileSaveController (Backend backend = {});

    /** Cancels the pending save silently. */
    ~MidiFileSaveController();

    /** Cancels the pending save silently and uses another backend from now on, with the constructor's rule
        (an owner that cannot replace its controller, such as an editor under test, swaps the dialogs). */
    void setBackend (Backend backend);

    /** Starts a save of data (taken over) for the owner component, cancelling any pending one.
        suggestedName is made legal as a file name and given the ".mid" extension; label names the
        layer in titles (such as "Bass"). onResult is called once, on the message thread, unless the
        save is cancelled or the owner component is deleted first. */
    void saveMidiFile (juce::Component& owner, juce::MemoryBlock data, const juce::String& suggestedName,
                       const juce::String& label, DialogStyle style, std::function<void (const Result&)> onResult);

    /** Ends the pending save without calling its result callback. */
    void cancel();

    /** The native save dialog and a replace question in a JUCE alert window, coloured by the current theme. */
    static Backend defaultBackend();

    struct State;

private:
    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiFileSaveController)
};

/** The user's text for a save outcome; empty for Cancelled. label names the layer, such as "Bass". */
juce::String midiSaveMessage (const MidiFileSaveController::Result& result, const juce::String& label);

} // namespace tavrin
