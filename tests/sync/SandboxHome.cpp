// Every processor links itself with other instances through files under the user's application-data
// folder. So that test processes running side by side never meet there (or touch the real user's
// folder), each test process gets a HOME of its own before any test runs, removed again at exit.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace
{
    struct SandboxHome
    {
        SandboxHome()
        {
            std::random_device random;
            folder = std::filesystem::temp_directory_path()
                   / ("veltrane-home-" + std::to_string (random()) + "-" + std::to_string (random()));
            std::filesystem::create_directories (folder);
            setenv ("HOME", folder.c_str(), 1);
        }

        ~SandboxHome()
        {
            std::error_code ignored;
            std::filesystem::remove_all (folder, ignored);
        }

        std::filesystem::path folder;
    };

    const SandboxHome sandboxHome;
}
