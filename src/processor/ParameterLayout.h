#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The host parameters. Seven live in the parameter tree (and its saved state); the Section parameter
    is added to the processor on its own, so its steps can follow the section list. */
namespace ParameterIds
{
    inline constexpr const char* syncMode        = "syncMode";
    inline constexpr const char* outputLayerMode = "outputLayerMode";
    inline constexpr const char* bassLegato      = "bassLegato";
    inline constexpr const char* bodyLegato      = "bodyLegato";
    inline constexpr const char* shimmerLegato   = "shimmerLegato";
    inline constexpr const char* bodyVoicing     = "bodyVoicing";
    inline constexpr const char* shimmerVoicing  = "shimmerVoicing";
    inline constexpr const char* activeSection   = "activeSection";

    /** Every parameter here has this version hint. */
    inline constexpr int versionHint = 1;
}

/** Position of each tree parameter in the parameter set: the order of creation, of listener
    registration, of the pending-value slots and of the pushes from the model. */
enum class TreeParameter
{
    syncMode,
    outputLayerMode,
    bassLegato,
    bodyLegato,
    shimmerLegato,
    bodyVoicing,
    shimmerVoicing
};

constexpr int treeParameterCount = 7;

/** The IDs of the tree parameters in parameter-set order. */
const std::array<const char*, treeParameterCount>& treeParameterIds();

/** The seven tree parameters, in parameter-set order. Message thread (processor construction). */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The choices of the "Output Layer" parameter, index = output layer mode. */
const juce::StringArray& outputLayerModeNames();

/** The choices of the "Sync Mode" parameter, index = sync mode. */
const juce::StringArray& syncModeNames();
