/*
 * Windows forms of the shared-file helpers: a CreateFileW handle wrapped in a C runtime descriptor
 * and a libstdc++ stdio_filebuf stream, and a stamp read with GetFileAttributesExW.
 */
#include "kit/platform/SharedFileReader.h"

#include <windows.h>

#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <io.h>

namespace tavrin
{

namespace
{
    /** A stream over a C runtime descriptor, which it closes (and with it the handle). */
    class DescriptorStream : public std::istream
    {
    public:
        explicit DescriptorStream (int descriptor)
            : std::istream (nullptr), buffer (descriptor, std::ios::in | std::ios::binary)
        {
            rdbuf (&buffer);
        }

    private:
        // The buffer closes its descriptor when the stream is destroyed, which also closes the
        // underlying handle.
        __gnu_cxx::stdio_filebuf<char> buffer;
    };
}

std::unique_ptr<std::istream> openSharedForReading (const juce::File& file)
{
    const auto handle = ::CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;

    // On success the descriptor owns the handle, so only a failed conversion needs the handle
    // closed here.
    const auto descriptor = ::_open_osfhandle (reinterpret_cast<intptr_t> (handle), _O_RDONLY | _O_BINARY);

    if (descriptor < 0)
    {
        ::CloseHandle (handle);
        return nullptr;
    }

    return std::make_unique<DescriptorStream> (descriptor);
}

bool sharedFileStamp (const juce::File& file, juce::int64& modifiedTicks, juce::int64& sizeBytes)
{
    WIN32_FILE_ATTRIBUTE_DATA data {};

    if (! ::GetFileAttributesExW (file.getFullPathName().toWideCharPointer(), GetFileExInfoStandard, &data))
        return false;

    // The two FILETIME halves are joined into one count of 100-nanosecond intervals.
    modifiedTicks = (juce::int64) (((juce::uint64) data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime);
    // The size halves are joined the same way, so files over 4 GB keep their full size.
    sizeBytes = (juce::int64) (((juce::uint64) data.nFileSizeHigh << 32) | data.nFileSizeLow);
    return true;
}

} // namespace tavrin
