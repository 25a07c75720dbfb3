#pragma once

#include "kit/interface/HelpDialog.h"

/** Veltrane's "Help & Privacy" panel: the kit's help dialog with this plug-in's texts.
    The editor owns it, hidden, and shows it over its whole area. Message thread only. */
class HelpComponent : public tavrin::HelpDialog
{
public:
    HelpComponent();

    /** This plug-in's texts: nine help sections, the MCP paragraph, the version and the guide. */
    static Config makeConfig();

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpComponent)
};
