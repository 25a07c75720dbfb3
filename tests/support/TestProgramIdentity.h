#pragma once

/** What the platform layer reports for this test program (TestProgramIdentity_<platform>.cpp). */
struct TestProgramIdentity
{
    /** The platform's name in the kit's web payloads: "linux" or "windows". */
    static const char* const platform;

    /** The test program's own product version: empty on Linux, whose executables carry no version
        resource; on Windows the version resource the test program is built with (TestProgram.rc). */
    static const char* const version;
};
