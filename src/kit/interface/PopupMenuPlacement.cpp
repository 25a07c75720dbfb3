#include "kit/interface/PopupMenuPlacement.h"

namespace tavrin
{
namespace PopupMenuPlacement
{

Host::Host()
{
    setInterceptsMouseClicks (false, true);
    setAlwaysOnTop (true);
}

} // namespace PopupMenuPlacement

PopupMenuPlacement::Host* findPopupHost (juce::Component* component)
{
    for (auto* ancestor = component; ancestor != nullptr; ancestor = ancestor->getParentComponent())
        for (auto* child : ancestor->getChildren())
            if (auto* host = dynamic_cast<PopupMenuPlacement::Host*> (child))
                return host;

    return nullptr;
}

juce::PopupMenu::Options placePopupInHost (const juce::PopupMenu::Options& options)
{
    auto* host = findPopupHost (options.getTargetComponent());

    if (host == nullptr || host->getParentComponent() == nullptr)
        return options;

    auto& parent = *host->getParentComponent();
    const auto bounds = parent.getLocalBounds();
    const auto anchor = parent.getLocalArea (nullptr, options.getTargetScreenArea());

    const auto left = bounds.getX() + 4;
    const auto top = bounds.getY() + 4;
    const auto width = bounds.getWidth() > 8 ? bounds.getWidth() - 8 : 0;
    const auto height = bounds.getHeight() > 8 ? bounds.getHeight() - 8 : 0;

    const auto anchorX = juce::jlimit (left, left + juce::jmax (0, width - anchor.getWidth()), anchor.getX());
    const auto anchorY = juce::jlimit (top, top + juce::jmax (0, height - anchor.getHeight()), anchor.getY());
    const auto anchorHeight = juce::jmin (anchor.getHeight(), height);

    const auto upwards = top + height / 2 < anchorY + anchorHeight / 2;
    const auto space = juce::jmax (0, upwards ? anchorY - top : (top + height) - (anchorY + anchorHeight));

    // With too little room on the chosen side the menu may cover the target rather than be squashed.
    if (space < 48)
        host->setBounds (left, top, width, height);
    else if (upwards)
        host->setBounds (left, top, width, space);
    else
        host->setBounds (left, anchorY + anchorHeight, width, space);

    host->toFront (false);

    // JUCE keeps a menu inside its parent less the menu border and drops a target outside that area (the menu
    // then opens at the parent's left edge): a line on the edge of a side strip is moved in by the border.
    const auto inset = space < 48 ? 0 : host->getLookAndFeel().getPopupMenuBorderSizeWithOptions (options);
    const juce::Rectangle<int> line (anchorX, upwards ? anchorY - 1 - inset : anchorY + anchorHeight + inset,
                                     juce::jmax (1, juce::jmin (width, anchor.getWidth())), 1);

    using Direction = juce::PopupMenu::Options::PopupDirection;
    return options.withParentComponent (host)
        .withTargetScreenArea (parent.localAreaToGlobal (line))
        .withPreferredPopupDirection (upwards ? Direction::upwards : Direction::downwards)
        .withItemThatMustBeVisible (0);
}

} // namespace tavrin
