/*
 * Checks how OpenGLRendering chooses, attaches and stores OpenGL rendering for an editor
 * component, using a temporary settings root and the environment variable. ScopedEnvironment sets
 * or removes the variable for one case and restores it when destroyed, so cases don't leak into
 * one another. The first test runs applyStartupChoice over a table of stored settings and
 * environment values; the second switches the context on and off with and without storing the
 * choice.
 */
#include "kit/interface/OpenGLRendering.h"

#include "InterfaceTestSupport.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
    /** Sets or removes TAVRIN_OPENGL for one test and restores the old value. */
    struct ScopedEnvironment
    {
        explicit ScopedEnvironment (const char* value)
        {
            // The old value is kept only if it was set, so a variable that was unset is unset
            // again afterwards.
            if (const auto* old = std::getenv ("TAVRIN_OPENGL"))
                previous = old;

            if (value != nullptr)
                ::setenv ("TAVRIN_OPENGL", value, 1);
            else
                ::unsetenv ("TAVRIN_OPENGL");
        }

        ~ScopedEnvironment()
        {
            if (previous.has_value())
                ::setenv ("TAVRIN_OPENGL", previous->c_str(), 1);
            else
                ::unsetenv ("TAVRIN_OPENGL");
        }

        std::optional<std::string> previous;
    };
}

TEST (OpenGLRendering, StartupFollowsTheStoredChoiceThenTheEnvironment)
{
    struct Case { const char* settings; const char* environment; bool expectedOn; };
    // A stored boolean wins over the environment; otherwise only an environment value of 0, even
    // with spaces around it, turns OpenGL off, while "false" and empty leave it on, and a
    // non-boolean stored value is ignored.
    const Case cases[] {
        { nullptr, nullptr, true },
        { nullptr, " 0 ", false },
        { nullptr, "0", false },
        { nullptr, "false", true },
        { nullptr, "", true },
        { R"({"ui":{"openGL":false}})", "1", false },
        { R"({"ui":{"openGL":true}})", "0", true },
        { R"({"ui":{"openGL":0}})", "0", false },   // not a boolean: the environment decides
        { R"({"ui":{"openGL":"no"}})", nullptr, true },
    };

    for (const auto& c : cases)
    {
        TempSettingsRoot root;
        ScopedEnvironment environment (c.environment);

        if (c.settings != nullptr)
            root.writeSettings (c.settings);

        // Read before start-up, so the test can show that applyStartupChoice writes nothing.
        const auto before = root.settingsFile().loadFileAsString();
        juce::Component editor;
        editor.setSize (100, 100);
        tavrin::OpenGLRendering rendering (editor, "TAVRIN/Veltrane", root.get());

        rendering.applyStartupChoice();

        const auto label = juce::String (c.settings != nullptr ? c.settings : "no settings") + " / "
                         + (c.environment != nullptr ? c.environment : "unset");
        EXPECT_EQ (rendering.isOpenGLEnabled(), c.expectedOn) << label;
        // A context exists exactly when OpenGL is reported enabled.
        EXPECT_EQ (rendering.getContext() != nullptr, c.expectedOn) << label;
        EXPECT_EQ (root.settingsFile().loadFileAsString(), before) << "the start-up choice is not stored: " << label;
    }
}

TEST (OpenGLRendering, SwitchingAttachesDetachesAndStoresOnRequest)
{
    TempSettingsRoot root;
    juce::Component editor;
    editor.setSize (100, 100);
    tavrin::OpenGLRendering rendering (editor, "TAVRIN/Veltrane", root.get());

    // The second argument asks for the choice to be stored in the settings file.
    rendering.setOpenGLEnabled (true, true);
    ASSERT_NE (rendering.getContext(), nullptr);
    EXPECT_EQ (rendering.getContext()->getTargetComponent(), &editor);
    auto* firstContext = rendering.getContext();
    EXPECT_EQ (root.storedValue ("ui", "openGL"), juce::var (true));

    // Enabling again keeps the same context object.
    rendering.setOpenGLEnabled (true, false);
    EXPECT_EQ (rendering.getContext(), firstContext) << "switching on twice keeps the context";

    rendering.setOpenGLEnabled (false, true);
    EXPECT_EQ (rendering.getContext(), nullptr);
    EXPECT_FALSE (rendering.isOpenGLEnabled());
    EXPECT_EQ (root.storedValue ("ui", "openGL"), juce::var (false));

    // With persist off the state changes, but the stored value stays false.
    rendering.setOpenGLEnabled (true, false);
    EXPECT_EQ (root.storedValue ("ui", "openGL"), juce::var (false)) << "without persist nothing is stored";

}
