#include "editor/EditorTestSupport.h"

class VeltraneEditorOnScreen : public EditorOnScreenFixture
{
};

TEST_F (VeltraneEditorOnScreen, ScreenshotsOfEveryTab)
{
    dismissWelcome();

    const char* names[] { "bass", "body", "shimmer" };

    for (int tab = 0; tab < 3; ++tab)
    {
        editor->selectVoiceTab (tab);
        ComponentHarness::pump (50);
        savePng (*editor, juce::String ("editor/editor-1.0-") + names[tab]);
    }
}
