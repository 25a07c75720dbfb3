/*
 * Reports the Linux platform name and an empty version to tests.
 */
#include "support/TestProgramIdentity.h"

const char* const TestProgramIdentity::platform = "linux";
const char* const TestProgramIdentity::version = "";
