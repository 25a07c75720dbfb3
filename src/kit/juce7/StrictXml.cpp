/*
 * Drives expat over a byte range in one call and turns its start, end and character events into a
 * juce::XmlElement tree. TreeBuilder keeps a stack of open elements, each with its pending
 * children and text. A start event flushes the parent's text and pushes a new element. An end
 * event flushes, attaches the gathered children and hands the finished element to its parent, or
 * to root when the stack is empty. stop records the first reason and halts expat, and every later
 * event is ignored.
 */
#include "kit/juce7/StrictXml.h"

#include <expat.h>

#include <string>
#include <vector>

namespace tavrin
{
namespace
{
/** Builds JUCE elements from expat's events. JUCE appends children by walking the list, so children
    are gathered here and prepended in reverse when their parent closes: building stays linear. */
struct TreeBuilder
{
    // An element still being built: its children stay owned here until it closes, and text
    // collects the bytes seen since the last child.
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
        std::string text;
    };

    XML_Parser parser = nullptr;
    std::vector<Open> open;
    std::unique_ptr<juce::XmlElement> root;
    int elements = 0;
    juce::String error;

    void stop (const char* message)
    {
        if (error.isEmpty())
            error = message;

        XML_StopParser (parser, XML_FALSE);
    }

    static juce::String text (const XML_Char* utf8)
    {
        // Expat has checked the UTF-8 already.
        return juce::String::fromUTF8 (utf8);
    }

    // Runs made only of white space are dropped, so indentation between elements produces no text
    // elements.
    void flushText()
    {
        auto& top = open.back();

        if (top.text.empty())
            return;

        const bool blank = top.text.find_first_not_of (" \t\r\n") == std::string::npos;

        if (! blank)
            top.children.push_back (std::unique_ptr<juce::XmlElement> (
                juce::XmlElement::createTextElement (juce::String::fromUTF8 (top.text.data(), (int) top.text.size()))));

        top.text.clear();
    }

    // Expat may still deliver an event or two after a stop (the end of an empty element): ignored.
    bool stopped() const noexcept { return error.isNotEmpty(); }

    void start (const XML_Char* name, const XML_Char** attributes)
    {
        if (stopped())
            return;

        // open.size() is the new element's nesting level minus one, so the 64th nested element is
        // accepted and the 65th refused.
        if ((int) open.size() >= StrictXml::maxDepth)
            return stop ("The XML nests too deeply");

        if (++elements > StrictXml::maxElements)
            return stop ("The XML holds too many elements");

        // Flushing first keeps any text that came before this child ahead of it among the parent's
        // children.
        if (! open.empty())
            flushText();

        auto element = std::make_unique<juce::XmlElement> (text (name));

        for (auto** a = attributes; a[0] != nullptr && a[1] != nullptr; a += 2)
            element->setAttribute (juce::Identifier (text (a[0])), text (a[1]));

        open.push_back ({ std::move (element), {}, {} });
    }

    void end()
    {
        if (stopped() || open.empty())
            return;

        flushText();
        auto closing = std::move (open.back());
        open.pop_back();

        // Prepending from the last child back to the first leaves the children in document order.
        for (auto child = closing.children.rbegin(); child != closing.children.rend(); ++child)
            closing.element->prependChildElement (child->release());

        if (open.empty())
            root = std::move (closing.element);
        else
            open.back().children.push_back (std::move (closing.element));
    }

    // Expat may split one run of text over several calls, so text is appended here and only
    // becomes an element at the next start or end.
    void characters (const XML_Char* data, int length)
    {
        if (! stopped() && ! open.empty())
            open.back().text.append (data, (size_t) length);
    }

    static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*> (self)->start (name, attributes);
    }

    static void XMLCALL onEnd (void* self, const XML_Char*)
    {
        static_cast<TreeBuilder*> (self)->end();
    }

    static void XMLCALL onCharacters (void* self, const XML_Char* data, int length)
    {
        static_cast<TreeBuilder*> (self)->characters (data, length);
    }

    static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (self)->stop ("The XML declares a document type");
    }
};

struct ParserDeleter
{
    void operator() (XML_Parser parser) const noexcept { XML_ParserFree (parser); }
};
} // namespace

std::unique_ptr<juce::XmlElement> StrictXml::parse (const void* data, size_t numBytes, juce::String& error)
{
    // Checking the size before parsing also keeps the (int) length given to XML_Parse in range.
    if (numBytes > maxBytes)
    {
        error = "The XML is larger than 16 MiB";
        return {};
    }

    // The encoding given here overrides the document's own declaration: outside XML is UTF-8 or nothing.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

    if (parser == nullptr)
    {
        error = "Out of memory";
        return {};
    }

    TreeBuilder builder;
    // builder.parser must be set before any handler can run, because stop calls XML_StopParser on
    // it.
    builder.parser = parser.get();
    XML_SetUserData (parser.get(), &builder);
    XML_SetElementHandler (parser.get(), TreeBuilder::onStart, TreeBuilder::onEnd);
    XML_SetCharacterDataHandler (parser.get(), TreeBuilder::onCharacters);
    XML_SetStartDoctypeDeclHandler (parser.get(), TreeBuilder::onDoctype);
    XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

    const auto status = XML_Parse (parser.get(), static_cast<const char*> (data), (int) numBytes, XML_TRUE);

    // A stop also makes XML_Parse fail, so the builder's own reason is preferred over expat's
    // error text.
    if (status != XML_STATUS_OK || builder.root == nullptr)
    {
        error = builder.error.isNotEmpty() ? builder.error
                                           : "Invalid XML: " + juce::String (XML_ErrorString (XML_GetErrorCode (parser.get())));
        return {};
    }

    return std::move (builder.root);
}

} // namespace tavrin
