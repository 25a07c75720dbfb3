#include "kit/juce7/CompactJson.h"
#include "kit/juce7/JsonText.h"
#include "kit/juce7/StrictJson.h"
#include "kit/services/KitTestSupport.h"
#include "kit/services/McpFiles.h"
#include "kit/services/SettingsStore.h"
#include "processor/model/PortableProject.h"
#include "sync/SyncFileFormat.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // U+0001 to U+001F: U+0000 cannot live inside a juce::String, and the strict reader refuses "\u0000".
    juce::String everyControlCharacter()
    {
        juce::String text ("Verse ");

        for (juce::juce_wchar c = 1; c < 0x20; ++c)
            text += juce::String::charToString (c);

        return text + " end";
    }

    juce::var strictlyParsed (const juce::String& text)
    {
        juce::var value;
        const auto result = tavrin::StrictJson::parse (text.toRawUTF8(), text.getNumBytesAsUTF8(), value);
        // A failed parse gives void, which the loop below treats as unreadable output.
        return result.wasOk() ? value : juce::var();
    }
}

TEST (JsonText, EveryControlCharacterRoundTripsThroughEachWriterAndTheStrictReader)
{
    // The MCP response file is written under the temporary root this provides.
    ScopedTempHome home;
    const auto name = everyControlCharacter();

    PersistentState model;
    SectionMode::SectionData section;
    section.name = name;
    section.progression = "C G Am F";
    model.sections.add (section);

    // The var holds a reference to the DynamicObject, so the raw pointer stays usable for setting
    // properties while document lives.
    auto* object = new juce::DynamicObject();
    const juce::var document (object);
    object->setProperty ("name", name);
    object->setProperty ("sections", juce::Array<juce::var> { sectionToJson (section) });

    // Each writer gives the text it sends to a file or a peer, and where the name sits in it.
    struct Writer
    {
        const char* name;
        std::function<juce::String()> write;
        std::function<juce::var (const juce::var&)> nameIn;
    };

    // Each writer puts the name at a different path, so each gets its own extractor: top level,
    // the first section, or under ui in the settings file.
    const auto topName = [] (const juce::var& v) { return v.getProperty ("name", {}); };
    const auto sectionName = [] (const juce::var& v) { return v.getProperty ("sections", {})[0].getProperty ("name", {}); };
    const auto mcpFile = home.getRoot().getChildFile ("response.json");

    const Writer writers[] {
        { "MCP presence and responses (multi-line)", [&] { return tavrin::StrictJson::toText (document); }, topName },
        { "MCP file", [&]
          {
              // An empty string on failure trips the non-empty ASSERT in the loop, which names
              // this writer.
              return tavrin::McpFiles::writeJsonFileAtomically (mcpFile, document, 1 << 20).wasOk() ? mcpFile.loadFileAsString()
                                                                                                  : juce::String();
          }, topName },
        { "portable project (compact)", [&] { return tavrin::CompactJson::toString (exportPortableProject (model)); }, sectionName },
        { "sync payload", [&] { return InstanceSync::SyncFileFormat::serialisePayload (document); }, topName },
        { "one line", [&] { return tavrin::JsonText::toString (document, true); }, topName },
        { "settings file", [&]
          {
              const tavrin::SettingsStore store ("TAVRIN/Veltrane");
              return store.replaceSettingsSection ("ui", document) ? store.settingsFileFor().loadFileAsString() : juce::String();
          }, [] (const juce::var& v) { return v.getProperty ("ui", {}).getProperty ("name", {}); } },
    };

    for (const auto& writer : writers)
    {
        const auto text = writer.write();
        ASSERT_TRUE (text.isNotEmpty()) << writer.name;
        // A literal backslash-a in the output would be JUCE's bell escape, which the strict reader
        // refuses by default.
        EXPECT_FALSE (text.contains ("\\a")) << writer.name;

        const auto parsed = strictlyParsed (text);
        ASSERT_FALSE (parsed.isVoid()) << writer.name << ": " << text.substring (0, 200);
        EXPECT_EQ (writer.nameIn (parsed).toString(), name) << writer.name;
    }

    // And the store reads its own file back.
    EXPECT_EQ (tavrin::SettingsStore ("TAVRIN/Veltrane").getValue ("ui", "name").toString(), name);
}

TEST (JsonText, OnlyJucesBellEscapeIsRewritten)
{
    struct Case { const char* json; const char* expected; };
    const Case cases[] {
        { R"("\a")", R"("\u0007")" },
        { R"("\\a")", R"("\\a")" },                  // a backslash, then the letter a
        { R"("\\\a")", R"("\\\u0007")" },
        { R"({"a\a": "\n\t\u0001"})", R"({"a\u0007": "\n\t\u0001"})" },
        { "[1, 2]", "[1, 2]" },
    };

    // The rewrite tracks escapes. In the second case the escaped backslash consumes its pair, so
    // the following a is plain text. In the third, the backslash-a left after the pair is
    // rewritten.
    for (const auto& c : cases)
        EXPECT_EQ (tavrin::JsonText::withValidEscapes (c.json), juce::String (c.expected)) << c.json;
}
