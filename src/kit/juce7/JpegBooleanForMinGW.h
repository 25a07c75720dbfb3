#pragma once

// Force-included into JUCE's juce_graphics.cpp by the Windows build (cmake/WindowsBuild.cmake).
// JUCE 7 reads JPEGs through the system's libjpeg inside juce::jpeglibNamespace and, built with GCC for
// Windows, names jpeglibNamespace::boolean. libjpeg's Windows configuration leaves that typedef out once
// windows.h has declared the same "unsigned char" boolean globally, so it is declared here in advance;
// repeating an identical typedef is allowed, so libjpeg's own declaration still compiles.
namespace juce::jpeglibNamespace
{
    typedef unsigned char boolean;
}
