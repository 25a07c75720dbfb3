/*
 * Derives every rectangle of the project library overlay from the overlay's size alone, so
 * resized() and paint() agree. The panel is centred, 80 px smaller than the overlay and clamped to
 * 320–700 by 300–520; the list fills the left column, and the fields and buttons fill the right
 * one.
 */
#include "editor/ProjectLibraryLayout.h"

ProjectLibraryLayout computeProjectLibraryLayout (int w, int h, bool confirming)
{
    ProjectLibraryLayout l;

    const auto W = juce::jlimit (320, 700, w - 80);
    const auto H = juce::jlimit (300, 520, h - 80);
    const auto X = (w - W) / 2;
    const auto Y = (h - H) / 2;
    l.panel = { X, Y, W, H };

    // For w = 1000: W = 700 and L = jlimit (220, 380, 376) = 376, so G = 20 and the right column
    // starts 418 px into the panel, 260 px wide.
    const auto L = juce::jmin (W - 44, juce::jlimit (220, 380, W - 324));
    const auto G = juce::jmin (W - 44 - L, 20);
    const auto RX = X + 22 + L + G;
    const auto RW = W - 44 - L - G;
    l.listWidth = L;

    l.close = { X + W - 95, Y + 14, 70, 27 };
    const auto linkWidth = juce::jmin (L, 126);
    l.folderLink = { X + 22 + L - linkWidth, Y + 73, linkWidth, 24 };
    l.list = { X + 22, Y + 97, L, H - 115 };
    l.caption = { X + 22, Y + 73, L, juce::jmin (juce::jmax (H - 91, 0), 16) };

    // Each height is taken from what is left, so a short panel shrinks the gaps and then the
    // description field to zero rather than below it.
    const auto NH = juce::jmin (H - 271, 32);
    const auto g1 = juce::jmin (H - 271 - NH, 10);
    const auto R = H - 271 - NH - g1;
    const auto DL = juce::jmin (R, 18);
    const auto g2 = juce::jmin (R - DL, 4);
    l.nameLabel = { RX, Y + 77, RW, 18 };
    l.nameField = { RX, Y + 99, RW, NH };
    l.descriptionLabel = { RX, Y + 99 + NH + g1, RW, DL };
    l.descriptionField = { RX, Y + 99 + NH + g1 + DL + g2, RW, R - DL - g2 };
    l.message = { RX, Y + H - 40, RW, 22 };

    if (confirming)
    {
        l.confirmLabel = { RX, Y + H - 154, RW, 30 };
        const auto CW = juce::jmax (0, (RW - 10) / 2);
        l.cancel = { RX, Y + H - 113, CW, 30 };
        l.confirm = { RX + CW + juce::jmin (RW - CW, 10), Y + H - 113, juce::jmax (RW - CW - 10, 0), 30 };
    }
    else
    {
        l.save = { RX, Y + H - 154, RW, 30 };
        l.load = { RX, Y + H - 116, RW, 30 };
        l.remove = { RX, Y + H - 78, RW, 30 };
    }

    l.dividerX = X + L + 32;
    l.dividerTop = Y + 78;
    l.dividerBottom = Y + H - 22;
    return l;
}
