#pragma once

/** Keys of the portable project document, its section objects and their arrangement objects.
    Kept beside the reader and writer because a typo here loses data silently. */
namespace PortableProjectKeys
{
    inline constexpr const char* activeSectionIndex  = "activeSectionIndex";
    inline constexpr const char* sectionPlaybackMode = "sectionPlaybackMode";
    inline constexpr const char* scale               = "scale";
    inline constexpr const char* sections            = "sections";

    inline constexpr const char* name            = "name";
    inline constexpr const char* progression     = "progression";
    inline constexpr const char* bpm             = "bpm";
    inline constexpr const char* voicing         = "voicing";    // older single voicing, read only
    inline constexpr const char* bassVoicing     = "bass_voicing";
    inline constexpr const char* bodyVoicing     = "body_voicing";
    inline constexpr const char* shimmerVoicing  = "shimmer_voicing";
    inline constexpr const char* arrangement     = "arrangement";

    inline constexpr const char* bassOctave      = "bass_octave";
    inline constexpr const char* bodyOctave      = "body_octave";
    inline constexpr const char* shimmerOctave   = "shimmer_octave";
    inline constexpr const char* bassLegato      = "bass_legato";
    inline constexpr const char* bodyLegato      = "body_legato";
    inline constexpr const char* shimmerLegato   = "shimmer_legato";
    inline constexpr const char* bassAddOctave   = "bass_add_octave";
    inline constexpr const char* bassAddFifth    = "bass_add_fifth";
    inline constexpr const char* bodyAddRoot     = "body_add_root";
    inline constexpr const char* bodyAddFifth    = "body_add_fifth";
    inline constexpr const char* bodyWithShimmer = "body_with_shimmer";
    inline constexpr const char* shimmerMode     = "shimmer_mode";

    inline constexpr const char* loopSection     = "loopSection";
    inline constexpr const char* advanceSections = "advanceSections";
}

/** Layer octaves in the document stay within -this..this (relative to base octave 3). */
constexpr int portableOctaveLimit = 4;
