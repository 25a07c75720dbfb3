/*
 * Runs each save through a State shared object that the controller owns and that every dialog
 * callback holds only weakly, so a dialog that answers after the save or the controller is gone
 * does nothing. start picks a folder and a name and opens the chooser. select either asks
 * confirmReplace or calls write, which stores the bytes with writeBytesAtomically. report then
 * re-offers the choice, or finish ends the save. Two serials guard the callbacks: cancel advances
 * both, and each dialog step advances selectionSerial, so only the newest callback acts. The
 * default backend keeps its current dialogs in a shared slot and releases a replaced holder after
 * the current call returns.
 */
#include "kit/services/MidiFileSaveController.h"

#include "kit/interface/LookAndFeelColours.h"
#include "kit/services/AtomicTextFile.h"

namespace tavrin
{

//==============================================================================
struct MidiFileSaveController::State : public juce::ComponentListener,
                                       public std::enable_shared_from_this<State>
{
    explicit State (Backend b) : backend (std::move (b)) {}

    // Detaches from the owner, so a later deletion of the owner does not notify a destroyed
    // listener.
    ~State() override { stopWatchingOwner(); }

    void start (juce::Component& ownerToWatch, juce::MemoryBlock bytes, const juce::String& suggestedName,
                const juce::String& label, DialogStyle style, std::function<void (const Result&)> callback)
    {
        // Ends any pending save first, bumping both serials, so callbacks from its dialogs are
        // void.
        cancel();

        owner = &ownerToWatch;
        // Listening lets componentBeingDeleted cancel the save. owner is a SafePointer, so it also
        // reads null after deletion.
        ownerToWatch.addComponentListener (this);
        busy = true;
        data = std::move (bytes);
        onResult = std::move (callback);

        // Empty data fails before any dialog opens. finish then calls onResult synchronously,
        // which is why saveMidiFile holds a strong reference.
        if (data.isEmpty())
        {
            finish ({ Result::Failed, {}, "The prepared MIDI file is empty." });
            return;
        }

        // Falls back from the backend's folder to documents, then to home when that folder is not
        // a directory.
        auto folder = backend.defaultFolder ? backend.defaultFolder()
                                            : juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

        if (! folder.isDirectory())
            folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

        // The name is made legal, replaced when it becomes empty, and given .mid. For example, a
        // suggested "Bass" becomes <folder>/Bass.mid.
        auto name = juce::File::createLegalFileName (suggestedName);

        if (name.isEmpty())
            name = "Export.mid";

        const auto proposed = folder.getChildFile (name).withFileExtension (".mid");

        if (style.title.isEmpty())
            style.title = label;

        // chooseStyledFile takes precedence. Only the plain chooser gets a title built from label.
        if (backend.chooseStyledFile)
            backend.chooseStyledFile (ownerToWatch, proposed, style, selectionCallback());
        else if (backend.chooseFile)
            backend.chooseFile (ownerToWatch, proposed, "Save " + label + " MIDI", selectionCallback());
    }

    /** Ends the pending save without a result; every earlier dialog callback is void afterwards. */
    void cancel()
    {
        // Clearing onResult and bumping both serials is what makes the cancel silent: no later
        // callback passes its serial test, and finish finds no callback to call.
        busy = false;
        ++selectionSerial;
        ++operationSerial;
        onResult = nullptr;
        stopWatchingOwner();

        if (backend.closeDialogs)
            backend.closeDialogs();

        data.reset();
    }

    /** The callback of one dialog step: acts only while that step is still the current one. */
    FileCallback selectionCallback()
    {
        // Captures the serials as they are at this moment. The weak pointer lets the State die
        // while a dialog is still open.
        return [weak = weak_from_this(), selection = selectionSerial, operation = operationSerial] (juce::File file)
        {
            const auto self = weak.lock(); // keeps the state alive while the step runs

            if (self == nullptr || ! self->busy || self->owner == nullptr || self->operationSerial != operation)
                return;

            // An empty file (cancel) is accepted from any step of the current operation. A real
            // file is accepted only from the newest step.
            if (file == juce::File() || self->selectionSerial == selection)
                self->select (file);
        };
    }

    void select (const juce::File& chosen)
    {
        // Advancing the serial voids the callback that led here, so a dialog that answers twice
        // acts only once.
        ++selectionSerial;

        if (chosen == juce::File())
        {
            finish ({ Result::Cancelled, {}, {} });
            return;
        }

        auto file = chosen;

        if (! file.isDirectory())
        {
            // The extension is forced, so "song.txt" becomes "song.mid". The second isDirectory
            // test catches a directory that exists only under the new name.
            file = file.withFileExtension (".mid");

            if (! file.isDirectory())
            {
                if (file.exists())
                    backend.confirmReplace (*owner, file, answerCallback (file));
                else
                    write (file);

                return;
            }
        }

        // Reached when the chosen path, or its .mid form, is a directory.
        report ({ Result::Failed, file, "The destination is a directory." });
    }

    std::function<void (bool)> answerCallback (const juce::File& file)
    {
        return [weak = weak_from_this(), selection = selectionSerial, file] (bool replace)
        {
            const auto self = weak.lock();

            if (self == nullptr || ! self->busy || self->selectionSerial != selection || self->owner == nullptr)
                return;

            // Bumped so that a second answer to the same question is ignored.
            ++self->selectionSerial;

            // A refused replacement goes through report, so a showProblem backend can offer
            // another file instead of ending the save.
            if (replace)
                self->write (file);
            else
                self->report ({ Result::Cancelled, {}, {} });
        };
    }

    void write (const juce::File& destination)
    {
        // An empty error message from writeBytesAtomically means the write succeeded.
        const auto error = writeBytesAtomically (destination, data.getData(), data.getSize()).getErrorMessage();

        if (error.isNotEmpty())
        {
            report ({ Result::Failed, destination, error });
            return;
        }

        // onSaved runs before finish, while the save still counts as busy.
        if (backend.onSaved)
            backend.onSaved (destination);

        finish ({ Result::Saved, destination, {} });
    }

    void report (const Result& result)
    {
        // With showProblem the save stays open: the user's next choice arrives through a fresh
        // selectionCallback and re-enters select. Without showProblem, the failure ends the save.
        if (backend.showProblem)
            backend.showProblem (result, selectionCallback());
        else
            finish (result);
    }

    void finish (const Result& result)
    {
        // onResult is moved out and the owner's liveness is read before cancel clears both. The
        // callback runs last, so it may start a new save or delete the controller.
        auto callback = std::move (onResult);
        const auto ownerAlive = owner != nullptr;
        cancel();

        if (ownerAlive && callback)
            callback (result);
    }

    void stopWatchingOwner()
    {
        if (owner != nullptr)
            owner->removeComponentListener (this);

        owner = nullptr;
    }

    // Deletion of the owner cancels silently, so no result is delivered to a component that is
    // gone.
    void componentBeingDeleted (juce::Component&) override
    {
        cancel();
    }

    Backend backend;
    juce::Component::SafePointer<juce::Component> owner;
    juce::MemoryBlock data;
    std::function<void (const Result&)> onResult;
    // Advanced by each dialog step and by each cancel. A callback acts only while its captured
    // value still matches.
    juce::int64 selectionSerial = 0;
    // Advanced only by cancel, which separates one save from the next.
    juce::int64 operationSerial = 0;
    bool busy = false;
};

//==============================================================================
namespace
{
    /** What the default backend shows; released as a whole when a newer dialog replaces it. */
    struct NativeDialogs
    {
        // In the theme of the moment the dialog opens: each dialog gets a holder of its own.
        NativeDialogs() { applyThemeToLookAndFeel (lookAndFeel); }

        ~NativeDialogs()
        {
            if (alert != nullptr)
                alert->setLookAndFeel (nullptr);
        }

        // Declared first, so it outlives alert and chooser when the members are destroyed in
        // reverse order.
        juce::LookAndFeel_V4 lookAndFeel;
        std::unique_ptr<juce::AlertWindow> alert;
        std::unique_ptr<juce::FileChooser> chooser;
    };

    using DialogSlot = std::shared_ptr<std::shared_ptr<NativeDialogs>>;

    void closeNativeDialogs (const DialogSlot& slot)
    {
        // Empties the slot, so the next dialog starts with no holder. Hiding the alert ends it on
        // screen at once.
        auto current = std::move (*slot);
        *slot = nullptr;

        if (current == nullptr)
            return;

        if (current->alert != nullptr)
            current->alert->setVisible (false);

        // The dialog may be the caller further up the stack, so it dies only after this call returns.
        juce::MessageManager::callAsync ([current]() mutable { current.reset(); });
    }
}

MidiFileSaveController::Backend MidiFileSaveController::defaultBackend()
{
    // One slot shared by this backend's three lambdas, holding the dialogs shown now.
    auto slot = std::make_shared<std::shared_ptr<NativeDialogs>>();
    Backend backend;

    backend.chooseFile = [slot] (juce::Component&, const juce::File& proposed, const juce::String& title, FileCallback onChosen)
    {
        // Assigning into the slot drops any previous holder here and now, unlike
        // closeNativeDialogs, which defers the release.
        auto dialogs = std::make_shared<NativeDialogs>();
        *slot = dialogs;

        dialogs->chooser = std::make_unique<juce::FileChooser> (title, proposed, "*.mid", true, false, nullptr);
        dialogs->chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                       [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                                       {
                                           // The result is passed on as it comes from the chooser,
                                           // which gives an empty file when the chooser is
                                           // dismissed.
                                           onChosen (chooser.getResult());
                                       });
    };

    backend.confirmReplace = [slot] (juce::Component& owner, const juce::File& file, std::function<void (bool)> onAnswer)
    {
        // Releases the chooser's holder first. The chooser may be the caller, so its release waits
        // for callAsync.
        closeNativeDialogs (slot);

        auto dialogs = std::make_shared<NativeDialogs>();
        *slot = dialogs;

        dialogs->alert = std::make_unique<juce::AlertWindow> ("Replace MIDI file?",
                                                              "A file already exists at:\n" + file.getFullPathName(),
                                                              juce::MessageBoxIconType::QuestionIcon, nullptr);
        auto& alert = *dialogs->alert;
        alert.setLookAndFeel (&dialogs->lookAndFeel);
        // Button 1 means replace. Any other result, including Cancel's 0, answers false.
        alert.addButton ("Replace", 1, juce::KeyPress());
        alert.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
        alert.centreAroundComponent (&owner, alert.getWidth(), alert.getHeight());
        alert.setAlwaysOnTop (true);
        // The window is not deleted on dismissal, because the holder owns it and frees it.
        alert.enterModalState (true, juce::ModalCallbackFunction::create ([onAnswer = std::move (onAnswer)] (int result)
                                                                          {
                                                                              onAnswer (result == 1);
                                                                          }),
                               false);
    };

    backend.closeDialogs = [slot] { closeNativeDialogs (slot); };
    return backend;
}

//==============================================================================
MidiFileSaveController::MidiFileSaveController (Backend backend)
{
    setBackend (std::move (backend));
}

void MidiFileSaveController::setBackend (Backend backend)
{
    if (state != nullptr)
        state->cancel();

    // A backend that lacks any of these parts is replaced as a whole by the default backend, not
    // merged with it.
    const auto usable = (backend.chooseFile || backend.chooseStyledFile) && backend.confirmReplace && backend.closeDialogs;
    // A fresh State, so the weak pointers held by old dialogs expire along with the previous one.
    state = std::make_shared<State> (usable ? std::move (backend) : defaultBackend());
}

MidiFileSaveController::~MidiFileSaveController()
{
    // Cancelling closes the dialogs and detaches the owner listener. Pending callbacks then find
    // the State gone or not busy.
    state->cancel();
}

void MidiFileSaveController::saveMidiFile (juce::Component& owner, juce::MemoryBlock data, const juce::String& suggestedName,
                                           const juce::String& label, DialogStyle style,
                                           std::function<void (const Result&)> onResult)
{
    const auto keepAlive = state; // a result delivered at once may delete this controller
    keepAlive->start (owner, std::move (data), suggestedName, label, std::move (style), std::move (onResult));
}

void MidiFileSaveController::cancel()
{
    state->cancel();
}

juce::String midiSaveMessage (const MidiFileSaveController::Result& result, const juce::String& label)
{
    // Cancelled yields no text. Failed names the file only when one was chosen. For example, empty
    // data gives "Could not save Bass MIDI. The prepared MIDI file is empty."
    switch (result.code)
    {
        case MidiFileSaveController::Result::Saved:
            return label + " MIDI saved to " + result.file.getFullPathName();

        case MidiFileSaveController::Result::Failed:
            return "Could not save " + label + " MIDI"
                   + (result.file != juce::File() ? " to " + result.file.getFullPathName() : juce::String())
                   + ". " + result.message;

        default:
            return {};
    }
}

} // namespace tavrin
