#pragma once

#include <cstddef>
#include <utility>
#include <vector>

/** Undo and redo stacks of snapshots around a baseline: the state last recorded. Recording a snapshot that
    differs from the baseline pushes the baseline onto the undo stack and empties the redo stack; each stack
    keeps the newest `limit` entries. `Same` decides when two snapshots count as one state.
    Plain value; message thread only where the editor uses it. */
template <typename Snapshot, typename Same>
class SnapshotHistory
{
public:
    static constexpr std::size_t limit = 64;

    /** Records a state. The first one only becomes the baseline; one the same as the baseline adds no step. */
    void record (const Snapshot& snapshot)
    {
        if (baselineSet && ! Same() (baseline, snapshot))
        {
            pushBounded (undoStack, baseline);
            redoStack.clear();
        }

        baseline = snapshot;
        baselineSet = true;
    }

    /** Takes the newest undo entry into `restored`; a current state that differs from it goes onto the
        redo stack. The baseline stays: the caller sets it once the restored state is in place. */
    bool undo (const Snapshot& current, Snapshot& restored) { return step (undoStack, redoStack, current, restored); }

    /** The mirror image of undo. */
    bool redo (const Snapshot& current, Snapshot& restored) { return step (redoStack, undoStack, current, restored); }

    /** Empties both stacks; the snapshot becomes the baseline. */
    void reset (const Snapshot& snapshot)
    {
        undoStack.clear();
        redoStack.clear();
        setBaseline (snapshot);
    }

    /** The snapshot becomes the baseline; the stacks stay. */
    void setBaseline (const Snapshot& snapshot)
    {
        baseline = snapshot;
        baselineSet = true;
    }

    /** Empties both stacks and forgets the baseline. */
    void clear()
    {
        undoStack.clear();
        redoStack.clear();
        baseline = {};
        baselineSet = false;
    }

    bool hasBaseline() const noexcept { return baselineSet; }
    const Snapshot& getBaseline() const noexcept { return baseline; }
    const std::vector<Snapshot>& getUndoStack() const noexcept { return undoStack; }
    const std::vector<Snapshot>& getRedoStack() const noexcept { return redoStack; }

private:
    static void pushBounded (std::vector<Snapshot>& stack, const Snapshot& snapshot)
    {
        stack.push_back (snapshot);
        if (stack.size() > limit)
            stack.erase (stack.begin(), stack.begin() + (std::ptrdiff_t) (stack.size() - limit));
    }

    static bool step (std::vector<Snapshot>& from, std::vector<Snapshot>& to, const Snapshot& current, Snapshot& restored)
    {
        if (from.empty())
            return false;

        restored = std::move (from.back());
        from.pop_back();

        if (! Same() (current, restored))
            pushBounded (to, current);

        return true;
    }

    std::vector<Snapshot> undoStack, redoStack;
    Snapshot baseline {};
    bool baselineSet = false;
};
