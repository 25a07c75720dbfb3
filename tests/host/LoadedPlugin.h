#pragma once

#include <gtest/gtest.h>

#include "PluginHarness.h"

/** A test with the freshly built plug-in loaded and prepared. */
class LoadedPlugin : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto error = harness.load (PluginHarness::builtBundle());
        ASSERT_TRUE (error.isEmpty()) << error;
    }

    PluginHarness harness;
};
