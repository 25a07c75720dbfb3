/*
 * Checks StrictXml::parse, which builds a juce::XmlElement tree from raw bytes and reports a
 * failure through an error string. Every parse runs on a worker under a guard deadline, so a
 * looping parser fails only its own case. The tests cover the tree built from a rich document and
 * the refusal of malformed, document-typed or runaway input. They also cover a nesting limit
 * between 64 and 65 levels and caps on size and element count that the parser checks.
 */
#include "kit/juce7/StrictXml.h"
#include "support/WorkerDeadline.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    /** Parsed on a worker with a guard deadline: a parser caught in a loop on hostile text fails its case
        instead of stalling the whole run. */
    std::unique_ptr<juce::XmlElement> parse (const std::string& text, juce::String& error)
    {
        struct Parse { std::string text; std::unique_ptr<juce::XmlElement> element; juce::String error; };
        // The job is shared with the lambda, so if the deadline passes while the worker still
        // runs, the text it reads and the result it writes stay alive after this function returns.
        const auto job = std::make_shared<Parse>();
        job->text = text;

        if (! finishesWithin (10000, [job] { job->element = tavrin::StrictXml::parse (job->text.data(), job->text.size(), job->error); }))
        {
            ADD_FAILURE() << text.substr (0, 40) << ": still parsing at the guard deadline";
            error = "hang";
            return {};
        }

        error = job->error;
        return std::move (job->element);
    }

    std::string nested (int depth)
    {
        std::string text;
        // Each level adds 7 bytes, the opening and closing tags, so 100000 levels reserve 700000
        // bytes up front.
        text.reserve ((size_t) depth * 7);

        for (int i = 0; i < depth; ++i)
            text += "<a>";

        for (int i = 0; i < depth; ++i)
            text += "</a>";

        return text;
    }
}

TEST (StrictXml, BuildsJucesTreeAsJucesReaderWould)
{
    // One document mixes a declaration, a comment, numeric and named references, a four-byte UTF-8
    // attribute, CDATA and a processing instruction, so one parse checks each against JUCE's
    // reading.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->"
                             "<State name=\"caf&#233; &amp; &lt;b&gt;\" clef=\"\xf0\x9d\x84\x9e\">"
                             "  <First x=\"1\"/>text <![CDATA[<kept>]]><?skip this?>\n<Second/>  </State>";
    juce::String error;
    const auto xml = parse (text, error);
    ASSERT_NE (xml, nullptr) << error;

    EXPECT_EQ (xml->getTagName(), "State");
    EXPECT_EQ (xml->getStringAttribute ("name"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9 & <b>")));
    EXPECT_EQ (xml->getStringAttribute ("clef"), juce::String::charToString ((juce::juce_wchar) 0x1d11e));

    // Children in order; white space alone makes no text element, other text is kept whole.
    ASSERT_EQ (xml->getNumChildElements(), 3);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "First");
    EXPECT_EQ (xml->getChildElement (0)->getIntAttribute ("x"), 1);
    EXPECT_TRUE (xml->getChildElement (1)->isTextElement());
    // The text child joins the words, the CDATA content and the newline after the skipped
    // instruction; the instruction itself adds nothing.
    EXPECT_EQ (xml->getChildElement (1)->getText(), "text <kept>\n");
    EXPECT_EQ (xml->getChildElement (2)->getTagName(), "Second");

    // What JUCE writes reads back the same.
    juce::XmlElement written ("VeltraneState");
    written.setAttribute ("progression", juce::String (juce::CharPointer_UTF8 ("C \xe2\x99\xaf \"quoted\" \t\r\n")));
    written.createNewChildElement ("PARAM")->setAttribute ("value", 0.5);
    const auto writtenText = written.toString().toStdString();
    const auto read = parse (writtenText, error);
    ASSERT_NE (read, nullptr) << error;
    // With false, isEquivalentTo also compares attribute order, so the reader must keep it.
    EXPECT_TRUE (read->isEquivalentTo (&written, false));
}

TEST (StrictXml, RefusesWhatJucesParserMishandlesAndRunawayDocuments)
{
    struct Case { const char* name; std::string text; const char* error; };
    // A null expected error means only that some error text must be given.
    const Case cases[] {
        // Both over-read juce::XmlDocument in JUCE 7.0.5.
        { "character reference cut off",         "<VeltraneState>&#x", nullptr },
        { "tag then 0xFF",                       "<s>\xff", nullptr },
        { "instruction in an open element",      "<a><?x?>b", nullptr },
        { "truncated sequence at the end",       "<s a=\"\xe2\x82\"/>\xe2\x82", nullptr },
        { "overlong form",                       "<s a=\"\xc0\xaf\"/>", nullptr },
        { "lone surrogate",                      "<s a=\"\xed\xa0\x80\"/>", nullptr },
        { "U+FFFF",                              "<s a=\"\xef\xbf\xbf\"/>", nullptr },
        { "document type and entities",          "<!DOCTYPE s [<!ENTITY e \"x\">]><s>&e;</s>", "The XML declares a document type" },
        { "two roots",                           "<a/><b/>", nullptr },
        { "empty",                               "", nullptr },
        { "65 levels",                           nested (65), "The XML nests too deeply" },
        { "100 000 levels",                      nested (100000), "The XML nests too deeply" },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_EQ (parse (c.text, error), nullptr) << c.name;
        EXPECT_TRUE (error.isNotEmpty()) << c.name;

        if (c.error != nullptr)
        {
            EXPECT_EQ (error, c.error) << c.name;
        }
    }

    // Well-formed, so read: JUCE 7.0.5's XmlDocument loops forever on the first. Outside XML is UTF-8
    // whatever it declares. 64 levels are allowed.
    for (const auto& text : { std::string ("<VeltraneState><?x?>b</VeltraneState>"),
                              std::string ("<?xml version=\"1.0\" encoding=\"UTF-16\"?><s/>"), nested (64) })
    {
        juce::String error;
        EXPECT_NE (parse (text, error), nullptr) << text.substr (0, 40) << ": " << error;
    }

    juce::String error;
    // The processing instruction inside an open element is skipped, leaving only the text after
    // it.
    const auto instruction = parse ("<VeltraneState><?x?>b</VeltraneState>", error);
    ASSERT_NE (instruction, nullptr);
    EXPECT_EQ (instruction->getAllSubText(), "b");
}

TEST (StrictXml, SizeAndElementCapsAreCheckedBeforeOrWhileParsing)
{
    // Above 16 MiB nothing is parsed: not even the first byte is looked at.
    const std::string huge (tavrin::StrictXml::maxBytes + 1, '\xff');
    juce::String error;
    EXPECT_EQ (parse (huge, error), nullptr);
    EXPECT_EQ (error, "The XML is larger than 16 MiB");

    std::string many = "<s>";
    // maxElements children plus the root make one element more than the cap.
    for (int i = 0; i < tavrin::StrictXml::maxElements; ++i)
        many += "<a/>";
    many += "</s>";

    EXPECT_EQ (parse (many, error), nullptr);
    EXPECT_EQ (error, "The XML holds too many elements");
}
