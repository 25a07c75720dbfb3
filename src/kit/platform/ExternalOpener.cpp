#include "kit/platform/ExternalOpener.h"

namespace tavrin
{

namespace
{
    // Line breaks and other control characters have no place in an address; a space in a path
    // is passed on as it is (the browser encodes it), inside the one argument.
    bool hasControlCharacters (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029)
                return true;
        }

        return false;
    }

    // The authority's host: after any user info, before any port; an IPv6 literal keeps its brackets.
    juce::String hostOf (const juce::String& afterScheme)
    {
        const auto end = afterScheme.indexOfAnyOf ("/?#");
        auto authority = end < 0 ? afterScheme : afterScheme.substring (0, end);
        authority = authority.fromLastOccurrenceOf ("@", false, false);

        if (authority.startsWithChar ('['))
            return authority.upToFirstOccurrenceOf ("]", true, false);

        return authority.upToFirstOccurrenceOf (":", false, false);
    }

    bool isHostText (const juce::String& host)
    {
        if (host.isEmpty())
            return false;

        for (auto p = host.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            // Names (international ones too), IPv4 and bracketed IPv6 literals.
            if (! (juce::CharacterFunctions::isLetterOrDigit (c) || c > 0x7f
                   || c == '.' || c == '-' || c == '_' || c == '[' || c == ']' || c == ':'))
                return false;
        }

        return host != "[]";
    }
}

bool isWebAddressWithHost (const juce::String& address)
{
    if (hasControlCharacters (address))
        return false;

    for (const auto* scheme : { "https://", "http://" })
        if (address.startsWithIgnoreCase (scheme))
            return isHostText (hostOf (address.substring ((int) std::strlen (scheme))));

    return false;
}

bool isOpenableExternally (const juce::String& addressOrPath)
{
    return isWebAddressWithHost (addressOrPath) || localFileToOpen (addressOrPath) != juce::File();
}

} // namespace tavrin
