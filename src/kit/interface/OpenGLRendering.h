#pragma once

#include "kit/services/SettingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace juce
{
class OpenGLContext;
}

namespace tavrin
{

/** Switches the editor between JUCE's OpenGL renderer and its software renderer. The choice is
    remembered in the "ui" settings; without a stored choice the TAVRIN_OPENGL environment variable
    decides ("0" turns OpenGL off), otherwise OpenGL is on. The button itself stays hidden in this
    editor; the display menu operates the switch. Message thread only, except the one-time renderer
    log line, which runs on the OpenGL thread. The editor outlives it. */
class OpenGLRendering : public juce::TextButton,
                        private juce::Timer
{
public:
    /** `settingsRoot`, when not empty, replaces the application-data folder of the settings. */
    OpenGLRendering (juce::Component& editor, const juce::String& productFolder, const juce::File& settingsRoot = {});

    /** Detaches the context before the editor's components go. */
    ~OpenGLRendering() override;

    /** The start-up decision, applied without storing it: the stored boolean, else the environment. */
    void applyStartupChoice();

    /** The start-up decision from a stored value and the environment variable's text. */
    static bool decideStartup (const juce::var& storedChoice, const juce::String& environmentValue);

    /** Attaches or detaches the OpenGL context; with `persist` the choice is stored (a failed write
        leaves the switch in effect). */
    void setOpenGLEnabled (bool shouldBeOn, bool persist);

    bool isOpenGLEnabled() const noexcept { return enabled; }

    /** The context while OpenGL is on, else nullptr. */
    juce::OpenGLContext* getContext() const noexcept { return context.get(); }

    /** Logs the renderer name once the context is attached, once per context. */
    void timerCallback() override;

    static const juce::Identifier uiSection;
    static const juce::Identifier openGLKey;
    static constexpr const char* environmentVariable = "TAVRIN_OPENGL";

private:
    juce::Component& editor;
    SettingsStore settings;
    bool enabled = false;
    std::unique_ptr<juce::OpenGLContext> context;
    bool rendererLogged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGLRendering)
};

} // namespace tavrin
