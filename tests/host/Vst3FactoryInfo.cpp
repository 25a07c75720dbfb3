/*
 * Opens a bundle's binary without JUCE's host and reads its factory: vendor details and each
 * class's ID, category and name, plus subcategories, vendor, versions and flags when the factory
 * offers IPluginFactory2. read calls the module's entry function before GetPluginFactory and its
 * exit function after releasing the factory. Failures land in the result's error text rather than
 * being thrown, and the library closes when read returns. findClass then picks a class by
 * category.
 */
#include "Vst3FactoryInfo.h"

#include <functional>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow", "-Wnon-virtual-dtor", "-Wunused-parameter", "-Woverloaded-virtual")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/base/funknown.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace
{
    juce::String fromChars (const Steinberg::char8* text, size_t capacity)
    {
        // Fixed-size VST3 text arrays can fill up without a terminator, so the length is bounded
        // by the array's size.
        return juce::String::fromUTF8 (text, (int) strnlen (text, capacity));
    }

    std::array<juce::uint32, 4> wordsOf (const Steinberg::TUID& tuid)
    {
        // FUID splits the 16-byte ID into four 32-bit words.
        const Steinberg::FUID fuid (tuid);
        return { fuid.getLong1(), fuid.getLong2(), fuid.getLong3(), fuid.getLong4() };
    }

    // Bundles keep the binary in Contents/<architecture>-linux/<name>.so on Linux and in
    // Contents/<architecture>-win/<name>.vst3 on Windows.
    juce::File binaryInside (const juce::File& bundle)
    {
        const auto contents = bundle.getChildFile ("Contents");

        // Each entry is a folder pattern and a file suffix split at the bar: for Foo.vst3, folders
        // matching *-linux are searched for Foo.so, then *-win folders for Foo.vst3.
        for (const auto* layout : { "*-linux|.so", "*-win|.vst3" })
        {
            const auto pattern = juce::String (layout).upToFirstOccurrenceOf ("|", false, false);
            const auto name = bundle.getFileNameWithoutExtension() + juce::String (layout).fromFirstOccurrenceOf ("|", false, false);

            for (const auto& folder : contents.findChildFiles (juce::File::findDirectories, false, pattern))
                if (folder.getChildFile (name).existsAsFile())
                    return folder.getChildFile (name);
        }

        // When neither layout matches, this path is still returned, so the open failure names a
        // path.
        return contents.getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    }

    /** A module's entry and exit: ModuleEntry (handle) and ModuleExit on Linux, InitDll and ExitDll on Windows. */
    struct ModuleCalls
    {
        std::function<bool()> entry, exit;
    };

    // The Linux entry takes the library's native handle; the lambda holds the library by
    // reference, so it is valid only while read's library lives. Empty functions mean neither pair
    // was exported.
    ModuleCalls moduleCallsOf (juce::DynamicLibrary& library)
    {
        using EntryProc = bool (*) (void*);
        using PlainProc = bool (*)();

        if (auto entry = (EntryProc) library.getFunction ("ModuleEntry"))
            if (auto exit = (PlainProc) library.getFunction ("ModuleExit"))
                return { [entry, &library] { return entry (library.getNativeHandle()); }, exit };

        if (auto entry = (PlainProc) library.getFunction ("InitDll"))
            if (auto exit = (PlainProc) library.getFunction ("ExitDll"))
                return { entry, exit };

        return {};
    }
}

Vst3FactoryInfo Vst3FactoryInfo::read (const juce::File& bundle)
{
    Vst3FactoryInfo info;
    juce::DynamicLibrary library;

    const auto binary = binaryInside (bundle);

    if (! library.open (binary.getFullPathName()))
    {
        info.error = "cannot open " + binary.getFullPathName();
        return info;
    }

    const auto calls = moduleCallsOf (library);
    auto getFactory = (GetFactoryProc) library.getFunction ("GetPluginFactory");

    if (calls.entry == nullptr || getFactory == nullptr)
    {
        info.error = "the module lacks its entry and exit calls or GetPluginFactory";
        return info;
    }

    // The factory is asked for only after the entry call succeeds.
    if (! calls.entry())
    {
        info.error = "the module's entry call failed";
        return info;
    }

    if (auto* factory = getFactory())
    {
        Steinberg::PFactoryInfo factoryInfo;
        if (factory->getFactoryInfo (&factoryInfo) == Steinberg::kResultOk)
        {
            info.vendor = fromChars (factoryInfo.vendor, sizeof (factoryInfo.vendor));
            info.url = fromChars (factoryInfo.url, sizeof (factoryInfo.url));
            info.email = fromChars (factoryInfo.email, sizeof (factoryInfo.email));
        }

        Steinberg::IPluginFactory2* factory2 = nullptr;
        // A factory without IPluginFactory2 leaves factory2 null, so each class falls back to
        // plain PClassInfo.
        factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2);

        for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
        {
            Vst3ClassInfo c;
            Steinberg::PClassInfo2 info2;

            if (factory2 != nullptr && factory2->getClassInfo2 (i, &info2) == Steinberg::kResultOk)
            {
                c.cid = wordsOf (info2.cid);
                c.category = fromChars (info2.category, sizeof (info2.category));
                c.name = fromChars (info2.name, sizeof (info2.name));
                c.subCategories = fromChars (info2.subCategories, sizeof (info2.subCategories));
                c.vendor = fromChars (info2.vendor, sizeof (info2.vendor));
                c.version = fromChars (info2.version, sizeof (info2.version));
                c.sdkVersion = fromChars (info2.sdkVersion, sizeof (info2.sdkVersion));
                c.classFlags = info2.classFlags;
            }
            else
            {
                Steinberg::PClassInfo info1;
                // A class whose info cannot be read is left out of the list.
                if (factory->getClassInfo (i, &info1) != Steinberg::kResultOk)
                    continue;

                c.cid = wordsOf (info1.cid);
                c.category = fromChars (info1.category, sizeof (info1.category));
                c.name = fromChars (info1.name, sizeof (info1.name));
            }

            info.classes.push_back (c);
        }

        // Both interfaces are released before the module's exit call.
        if (factory2 != nullptr)
            factory2->release();

        factory->release();
    }
    else
    {
        info.error = "GetPluginFactory returned null";
    }

    // The exit call also runs when the factory was null, pairing the entry call that succeeded.
    calls.exit();
    return info;
}

const Vst3ClassInfo* Vst3FactoryInfo::findClass (const juce::String& category) const
{
    // The first class with an exactly equal category wins; the pointer stays valid while classes
    // is unchanged.
    for (const auto& c : classes)
        if (c.category == category)
            return &c;

    return nullptr;
}
