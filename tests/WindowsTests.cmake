# The Windows tests: the engine's and kit services' tests and the VST3 test host, cross-built and run under
# Wine (scripts/test-windows.sh). Editor components, benchmarks and fuzz targets are Linux's; their files are
# named here so the source check knows them. What Wine cannot run is listed in WindowsSkips.cmake.
include ("${CMAKE_CURRENT_LIST_DIR}/WindowsSkips.cmake")

# Debian ships GoogleTest as source: build it with the same compiler.
set (INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set (gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory (/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)

# Benchmarks are not built for Windows, and Windows has no X11; the folders' CMakeLists still name them.
foreach (linuxOnlyTarget benchmark::benchmark benchmark::benchmark_main X11::X11)
    add_library (${linuxOnlyTarget} INTERFACE IMPORTED)
endforeach()

# The tests' few POSIX environment calls.
function (veltrane_windows_test_program target)
    target_compile_options (${target} PRIVATE -include "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/support/PosixEnvironment_windows.h")
endfunction()

add_executable (veltrane_tests)
veltrane_link_engine (veltrane_tests)
target_link_libraries (veltrane_tests PRIVATE GTest::gtest GTest::gmock)
veltrane_windows_test_program (veltrane_tests)

add_subdirectory (support)
add_subdirectory (harmony)
add_subdirectory (processor)
add_subdirectory (mood)
add_subdirectory (sync)
add_subdirectory (kit)
add_subdirectory (editing)
add_subdirectory (editor)

# Keep the engine's and services' tests; drop the folders and files Windows does not run.
get_target_property (veltraneTestSources veltrane_tests SOURCES)
foreach (skipped IN LISTS veltraneWindowsSkippedFiles)
    list (FILTER veltraneTestSources EXCLUDE REGEX "/tests/${skipped}")
endforeach()
set_target_properties (veltrane_tests PROPERTIES SOURCES "${veltraneTestSources}")

foreach (peer auto_advance_peer sync_peer plugin_peer settings_peer mcp_client)
    veltrane_windows_test_program (${peer})
endforeach()
veltrane_unoptimised_test_programs (${veltraneTestPrograms})

file (GLOB_RECURSE veltraneFuzzSources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/fuzz/*.cpp")
veltrane_other_platform_sources (${veltraneFuzzSources} "${PROJECT_SOURCE_DIR}/benchmarks/BenchmarkMain.cpp")
file (GLOB veltraneBenchmarkSources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/benchmarks/*.cpp")
veltrane_other_platform_sources (${veltraneBenchmarkSources})

# One process runs them all, in order: Windows keeps application data in the Wine prefix's one profile,
# not under HOME, so test processes side by side would meet there. The few that fail run once more.
list (JOIN veltraneWindowsSkippedTests ":" veltraneWineFilter)
add_test (NAME windows_engine_and_services
          COMMAND "${CMAKE_CURRENT_LIST_DIR}/RunUnderWineRetryingFailures.sh"
                  "${CMAKE_CROSSCOMPILING_EMULATOR}" "$<TARGET_FILE:veltrane_tests>" "-${veltraneWineFilter}")
# The whole run takes minutes under Wine on two cores.
# It takes the display's lock as the host's on-screen tests do: it holds the clipboard in its on-screen cases,
# and its tests point the Wine profile's AppData entry at folders of their own, which the host's editor tests,
# reading the scale the plug-in stored there, must not see change under them.
set_tests_properties (windows_engine_and_services PROPERTIES TIMEOUT 2400 RESOURCE_LOCK display)

# The version check of scripts/check-windows-binary.sh: the plug-in passes, JUCE 7's version resource fails.
# Runs on the build machine, not under Wine.
add_test (NAME windows_version_check
          COMMAND "${CMAKE_CURRENT_LIST_DIR}/CheckWindowsBinaryTest.sh" "${PROJECT_SOURCE_DIR}/scripts/check-windows-binary.sh"
                  "${PROJECT_VERSION}" "$<TARGET_FILE:Veltrane_VST3>" "$<TARGET_FILE:version_probe>")

if (VELTRANE_BUILD_HOST)
    add_subdirectory (host)
    veltrane_windows_image_libraries (veltrane_test_host)
    veltrane_windows_test_program (veltrane_test_host)
endif()
