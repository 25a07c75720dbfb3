#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where everything of the project library overlay sits, for the overlay's own size. Pure: the overlay's
    resized() and paint() read it, tests call it directly. Empty rectangles are controls not shown. */
struct ProjectLibraryLayout
{
    juce::Rectangle<int> panel, close, folderLink, list, caption;
    juce::Rectangle<int> nameLabel, nameField, descriptionLabel, descriptionField, message;
    juce::Rectangle<int> save, load, remove, confirmLabel, confirm, cancel;
    int listWidth = 0;
    int dividerX = 0, dividerTop = 0, dividerBottom = 0;

    static constexpr int headerHeight = 55;
    static constexpr int rowHeight = 28;
    static constexpr int rowPitch = 34;
};

ProjectLibraryLayout computeProjectLibraryLayout (int width, int height, bool confirming);
