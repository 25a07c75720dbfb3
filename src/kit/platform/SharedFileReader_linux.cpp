/*
 * Linux forms of the shared-file helpers, built on std::ifstream and std::filesystem.
 */
#include "kit/platform/SharedFileReader.h"

#include <filesystem>
#include <fstream>

namespace tavrin
{

std::unique_ptr<std::istream> openSharedForReading (const juce::File& file)
{
    auto in = std::make_unique<std::ifstream> (file.getFullPathName().toStdString(), std::ios::binary);

    if (! in->is_open())
        return nullptr;

    return in;
}

bool sharedFileStamp (const juce::File& file, juce::int64& modifiedTicks, juce::int64& sizeBytes)
{
    std::error_code timeError, sizeError;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    // Both queries report through error codes rather than exceptions, so a missing file gives
    // false.
    const auto modified = std::filesystem::last_write_time (path, timeError);
    const auto size = std::filesystem::file_size (path, sizeError);

    if (timeError || sizeError)
        return false;

    // The count is in ticks of the filesystem clock, so stamps compare only with others from this
    // function.
    modifiedTicks = (juce::int64) modified.time_since_epoch().count();
    sizeBytes = (juce::int64) size;
    return true;
}

} // namespace tavrin
