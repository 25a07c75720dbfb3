// Replays a fuzz target's checked-in corpus without libFuzzer, so every normal build and every ctest run
// feeds the readers the inputs that once broke them. Arguments are files or folders of files. Each input is
// named ("Replaying <path>") before it runs; the last line is "Replayed <n> inputs".

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
    bool replay (const std::filesystem::path& file)
    {
        std::ifstream in (file, std::ios::binary);

        if (! in)
            return false;

        const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());

        // A copy of exactly the input's size, so an over-read is caught by the address sanitizer.
        std::vector<std::uint8_t> exact (bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput (exact.empty() ? nullptr : exact.data(), exact.size());
        return true;
    }
}

int main (int argc, char** argv)
{
    std::vector<std::filesystem::path> files;

    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);

        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator (path))
                if (entry.is_regular_file())
                    files.push_back (entry.path());
        }
        else
        {
            files.push_back (path);
        }
    }

    std::sort (files.begin(), files.end());

    if (files.empty())
    {
        std::fprintf (stderr, "No inputs given: the corpus is missing\n");
        return 1;
    }

    for (const auto& file : files)
    {
        // Named before it runs, and flushed: when a reader hangs or crashes, the last name is its input.
        std::printf ("Replaying %s\n", file.string().c_str());
        std::fflush (stdout);

        if (! replay (file))
        {
            std::fprintf (stderr, "Cannot read %s\n", file.string().c_str());
            return 1;
        }
    }

    std::printf ("Replayed %zu inputs\n", files.size());
    return 0;
}
