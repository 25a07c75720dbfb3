/*
 * Owns an optional OpenGL context attached to the editor. setOpenGLEnabled creates and attaches it
 * or detaches and drops it, and applyStartupChoice picks the first state from settings or the
 * environment. While a new context is attaching, a short timer polls until it is attached, then
 * logs the renderer name once.
 */
#include "kit/interface/OpenGLRendering.h"

#include <juce_opengl/juce_opengl.h>

namespace tavrin
{

const juce::Identifier OpenGLRendering::uiSection { "ui" };
const juce::Identifier OpenGLRendering::openGLKey { "openGL" };

OpenGLRendering::OpenGLRendering (juce::Component& editorToRender, const juce::String& productFolder,
                                  const juce::File& settingsRoot)
    : editor (editorToRender), settings (productFolder, settingsRoot)
{
}

OpenGLRendering::~OpenGLRendering()
{
    stopTimer();

    if (context != nullptr)
        context->detach();

    context.reset();
}

bool OpenGLRendering::decideStartup (const juce::var& storedChoice, const juce::String& environmentValue)
{
    // A stored boolean always wins; a missing or non-boolean value falls to the environment. Unset
    // gives empty text, which is not "0", so OpenGL starts on; " 0 " trims to "0" and turns it
    // off.
    if (storedChoice.isBool())
        return (bool) storedChoice;

    return environmentValue.trim() != "0";
}

void OpenGLRendering::applyStartupChoice()
{
    const auto stored = settings.getValue (uiSection, openGLKey);
    const auto environment = juce::SystemStats::getEnvironmentVariable (environmentVariable, {});
    // Persist is false, so a user who never chose keeps following the environment variable.
    setOpenGLEnabled (decideStartup (stored, environment), false);
}

void OpenGLRendering::setOpenGLEnabled (bool shouldBeOn, bool persist)
{
    if (shouldBeOn)
    {
        if (context == nullptr)
        {
            context = std::make_unique<juce::OpenGLContext>();
            // Frames are rendered only when the editor's components ask to repaint.
            context->setContinuousRepainting (false);
            context->attachTo (editor);
            // Reset so each new context logs once; the timer polls until the context reports
            // attached.
            rendererLogged = false;
            startTimer (250);
        }
    }
    else if (context != nullptr)
    {
        stopTimer();
        context->detach();
        context.reset();
    }

    enabled = shouldBeOn;

    if (persist)
        settings.updateSettingsSection (uiSection, openGLKey, shouldBeOn);

    editor.repaint();
}

void OpenGLRendering::timerCallback()
{
    if (context == nullptr || rendererLogged)
    {
        stopTimer();
        return;
    }

    if (! context->isAttached())
        return;

    // Marked and stopped before dispatch so no later tick queues a second log line; `false` means
    // this call does not wait for the GL thread.
    rendererLogged = true;
    stopTimer();

    // Runs on the context's own thread: it touches nothing but the GL string and the logger.
    context->executeOnGLThread ([] (juce::OpenGLContext&)
                                {
                                    const auto* name = juce::gl::glGetString (juce::gl::GL_RENDERER);
                                    const juce::String rendererName = name != nullptr ? juce::String ((const char*) name) : juce::String ("unknown");
                                    juce::Logger::writeToLog ("OpenGL renderer: " + rendererName);
                                },
                                false);
}

} // namespace tavrin
