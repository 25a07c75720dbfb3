/*
 * Supplies this plug-in's texts to the kit's help dialog. makeConfig fills one Config with the
 * product name, the version, the guide page, the paragraph for the instance-id card and nine help
 * sections. The constructor hands that Config to the base before anything else is built, so the
 * dialog's body is laid out from these texts alone.
 */
#include "kit/interface/HelpComponent.h"

namespace
{
    constexpr const char* userGuidePage = "https://tavrin.audio/veltrane/guide";
}

// makeConfig is static and touches no member, so it can run in the initialiser list before the
// base exists.
HelpComponent::HelpComponent() : tavrin::HelpDialog (makeConfig())
{
}

tavrin::HelpDialog::Config HelpComponent::makeConfig()
{
    Config config;
    config.productName = "Veltrane";
    config.version = "1.3.7";
    config.guideUrl = userGuidePage;
    config.mcpText = "Connect an AI client to edit Veltrane or manage saved Projects. Use this instance ID to select "
                     "the right plugin. Edit Followers through their Leader.";

    // Joins its parts with newlines, so each numbered step or sentence starts its own line inside
    // the word-wrapped body block.
    const auto lines = [] (std::initializer_list<const char*> parts)
    {
        juce::StringArray array;

        for (auto* part : parts)
            array.add (part);

        return array.joinIntoString ("\n");
    };

    // Each entry is title, body and rows, and the order here is the order on screen. A section
    // with an empty body and rows renders as a label/value table that uses the dialog's label
    // column. A section with empty rows renders as a paragraph only.
    config.sections = {
        { "Quick start",
          lines ({ "1. Route Veltrane's MIDI channel 1 to an instrument.",
                   "2. Choose Mood, Key and Bars in Mood Generator, then Generate 5.",
                   "3. Select a section and start your DAW.",
                   "Generate 5 replaces all sections. Save first." }),
          {} },
        { "Chords",
          "Click a chord to edit; hold to preview. Easy suggests chords; Expert shows all controls. Add chords with the + "
          "on either side of the current chord, or Remove it. Apply & Close saves; Cancel discards the draft.",
          {} },
        { "Sections",
          "+ adds an empty section. Right-click to copy, rename, set its own scale or delete; drag to reorder. "
          "Auto-Advance follows the DAW timeline; clicking a section only changes the editing view. Turn it off to "
          "repeat one section: a clicked section plays after the current one ends (hollow mark), and a double-click "
          "plays it now.",
          {} },
        { "MIDI routing", {},
          { { "Channel 1", "Selected Output mix" }, { "Channel 2", "Bass" }, { "Channel 3", "Body" }, { "Channel 4", "Shimmer" } } },
        { "Layers", {},
          { { "Shimmer", "Top: one note. Color: extensions. Halo: color plus a chord tone. Off: silent." },
            { "Body", "Choose Voicing, Root and 5th; Shimmer includes written color tones." },
            { "Bass", "+Oct: lower octave. +5th: extra fifth." } } },
        { "Legato", "Legato holds shared notes across chords. Off reattacks each chord.", {} },
        { "Sync",
          "Choose one Leader and set other instances to Follower. Edit music on the Leader; choose Output on each "
          "Follower. Leaving Follower restores its previous music.",
          {} },
        { "Save & export",
          lines ({ "Projects saves sections and playback mode. In {}, APPLY replaces all sections with your JSON.",
                   "Drag an export icon to your DAW; right-click to copy/save. Export covers one active section. All "
                   "includes every layer and resets Output to All." }),
          {} },
        { "Shortcuts", {},
          { { "Cmd/Ctrl + Z", "Undo chord edits" }, { "Cmd/Ctrl + Shift + Z", "Redo chord edits" } } },
    };

    return config;
}

// Defers entirely to the dialog's own layout of the card, header icons and scrolling body.
void HelpComponent::resized()
{
    tavrin::HelpDialog::resized();
}
