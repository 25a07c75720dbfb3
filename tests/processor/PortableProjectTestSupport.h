#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>

/** Helpers shared by the portable project tests: the fixture document and small path-based edits. */
namespace PortableProjectTestSupport
{
    /** A fixture file's text from the processor tests' fixture folder. */
    inline juce::String fixtureText (const char* fileName)
    {
        return juce::File (VELTRANE_PROCESSOR_FIXTURES).getChildFile (fileName).loadFileAsString();
    }

    /** A fresh parse of a fixture, so edits never leak between cases. */
    inline juce::var loadFixture (const char* fileName)
    {
        return juce::JSON::parse (fixtureText (fileName));
    }

    /** The value at a path such as "sections/1/arrangement" (array indexes as numbers). */
    inline juce::var at (const juce::var& root, const juce::String& path)
    {
        auto value = root;

        for (const auto& part : juce::StringArray::fromTokens (path, "/", ""))
            value = part.containsOnly ("0123456789") ? value[part.getIntValue()] : value.getProperty (part, {});

        return value;
    }

    using Mutation = std::function<void (juce::var&)>;

    /** Sets the last key (or array index) of a path, in the object or array the rest of the path names. */
    inline Mutation setAt (const juce::String& path, const juce::var& value)
    {
        return [path, value] (juce::var& root)
        {
            auto parent = path.containsChar ('/') ? at (root, path.upToLastOccurrenceOf ("/", false, false)) : root;
            const auto last = path.fromLastOccurrenceOf ("/", false, false);

            if (auto* array = parent.getArray())
                array->set (last.getIntValue(), value);
            else if (auto* object = parent.getDynamicObject())
                object->setProperty (last, value);
            else
                FAIL() << "no object or array at " << path;
        };
    }

    /** Sets the last key of a path to a value written as JSON text ("5", "3.0", "null", "\"Top\""). */
    inline Mutation setJsonAt (const juce::String& path, const juce::String& jsonText)
    {
        return setAt (path, juce::JSON::fromString (jsonText));
    }

    /** Removes the last key of a path, keeping the order of the other keys. */
    inline Mutation removeAt (const juce::String& path)
    {
        return [path] (juce::var& root)
        {
            auto parent = path.containsChar ('/') ? at (root, path.upToLastOccurrenceOf ("/", false, false)) : root;
            parent.getDynamicObject()->removeProperty (path.fromLastOccurrenceOf ("/", false, false));
        };
    }
}
