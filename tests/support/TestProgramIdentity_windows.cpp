/*
 * Reports the Windows platform name and the test program's resource version.
 */
#include "support/TestProgramIdentity.h"

const char* const TestProgramIdentity::platform = "windows";
const char* const TestProgramIdentity::version = "9.8.7.6"; // PRODUCTVERSION in TestProgram.rc
