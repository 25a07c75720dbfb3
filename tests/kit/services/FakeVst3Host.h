/*
 * Stands in for the context object a VST3 plug-in receives, so tests can drive code that queries
 * it for IHostApplication and reads the host name. The constructor flags pick a failure to
 * simulate: refusing the query, or filling all 128 name slots with no terminator. Reference
 * counting is a plain public counter that starts at 1 for the test's own reference and never
 * deletes the object, so a test can check the count afterwards.
 */
#pragma once

#include <juce_core/juce_core.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wextra-semi")
#include <pluginterfaces/vst/ivsthostapplication.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cstring>
#include <string>

namespace kittest
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor")

    // A host object as a VST3 host hands it over: it answers IHostApplication with a fixed name.
    class FakeHost : public Steinberg::Vst::IHostApplication
    {
    public:
        explicit FakeHost (std::u16string nameToGive, bool answers = true, bool fillAll = false)
            : name (std::move (nameToGive)), answersQuery (answers), fillWholeBuffer (fillAll) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** obj) override
        {
            if (answersQuery && std::memcmp (queried, Steinberg::Vst::IHostApplication_iid, sizeof (Steinberg::TUID)) == 0)
            {
                // A successful query hands out a reference, so the caller's matching release
                // brings references back to where it started.
                addRef();
                *obj = static_cast<Steinberg::Vst::IHostApplication*> (this);
                return Steinberg::kResultOk;
            }

            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
        Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

        Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 out) override
        {
            if (fillWholeBuffer)
            {
                for (int i = 0; i < 128; ++i)
                    out[i] = u'A';

                return Steinberg::kResultOk;
            }

            std::copy (name.begin(), name.end(), out);
            // The name must be at most 127 code units so this terminator stays inside the 128-slot
            // String128.
            out[name.size()] = 0;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNotImplemented;
        }

        int references = 1;

    private:
        std::u16string name;
        bool answersQuery, fillWholeBuffer;
    };

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
} // namespace kittest
