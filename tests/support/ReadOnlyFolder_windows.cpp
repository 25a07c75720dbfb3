#include "support/ReadOnlyFolder.h"

// Windows keeps no immutable flag; refusing a privileged account would take an ACL, which Wine does not
// enforce. Where the read-only attribute is not enough the tests that need it skip themselves.
bool ReadOnlyFolder::setImmutable (const juce::File&, bool)
{
    return false;
}
