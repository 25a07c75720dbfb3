#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tavrin
{

/** Reads XML that comes from outside the process (a host's saved state, a file) into the
    juce::XmlElement tree the readers already take, through expat instead of juce::XmlDocument.

    JUCE 7.0.5's XmlDocument is not safe on such bytes: a processing instruction inside an element
    followed by text ("<a><?x?>b</a>") makes it loop forever, a character reference cut off by the end
    ("<a>&#x") and a tag followed by invalid UTF-8 make it read past its buffer, and it recurses once per
    nesting level. Expat is a streaming parser that Debian ships and OSS-Fuzz fuzzes without pause; it
    checks UTF-8 and the XML character rules itself, and builds nothing, so the caps below are checked as
    the text streams past: a document is refused when it is larger than maxBytes (before any byte is
    parsed), nests deeper than maxDepth or holds more than maxElements elements. A document type
    declaration is refused too, so no entity is ever expanded. Text is kept as JUCE's reader keeps it:
    text elements for runs that are not all white space; comments and processing instructions are dropped.

    JUCE's own parser stays fine for XML this process wrote itself. Pure functions, any thread. */
struct StrictXml
{
    static constexpr size_t maxBytes = (size_t) 16 * 1024 * 1024;
    static constexpr int maxDepth = 64;
    static constexpr int maxElements = 200000;

    /** The document's root element, or nullptr with `error` saying why. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t numBytes, juce::String& error);
};

} // namespace tavrin
