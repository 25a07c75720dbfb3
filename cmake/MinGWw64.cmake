# Cross-builds for Windows x86-64 with Debian's MinGW-w64 (the posix threads flavour, which gives
# std::thread and std::mutex). Libraries are searched in MinGW's own tree and in the static libpng,
# libjpeg and expat that scripts/build-windows-deps.sh builds (passed as VELTRANE_WINDOWS_DEPS);
# packages such as JUCE's CMake files come from the build machine.
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (mingwTriple x86_64-w64-mingw32)
set (CMAKE_C_COMPILER   ${mingwTriple}-gcc-posix)
set (CMAKE_CXX_COMPILER ${mingwTriple}-g++-posix)
set (CMAKE_RC_COMPILER  ${mingwTriple}-windres)
set (CMAKE_AR           ${mingwTriple}-gcc-ar-posix CACHE FILEPATH "")
set (CMAKE_RANLIB       ${mingwTriple}-gcc-ranlib-posix CACHE FILEPATH "")

# Sub-builds (the libraries' own CMake) inherit the folder through the environment.
if (DEFINED VELTRANE_WINDOWS_DEPS)
    set (ENV{VELTRANE_WINDOWS_DEPS} "${VELTRANE_WINDOWS_DEPS}")
elseif (DEFINED ENV{VELTRANE_WINDOWS_DEPS})
    set (VELTRANE_WINDOWS_DEPS "$ENV{VELTRANE_WINDOWS_DEPS}")
endif()

set (CMAKE_FIND_ROOT_PATH /usr/${mingwTriple} ${VELTRANE_WINDOWS_DEPS})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's CMake files and its juceaide tool are the build machine's (juce-modules-source).
if (NOT DEFINED JUCE_DIR)
    file (GLOB veltraneJuceConfigs /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
    if (veltraneJuceConfigs)
        list (GET veltraneJuceConfigs 0 veltraneJuceConfig)
        get_filename_component (JUCE_DIR "${veltraneJuceConfig}" DIRECTORY)
    endif()
endif()

# Static archives only: the plug-in must load with nothing but Windows' own DLLs beside it.
set (CMAKE_FIND_LIBRARY_SUFFIXES .a)
set (CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test executables run under Wine.
find_program (VELTRANE_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if (VELTRANE_WINE)
    set (CMAKE_CROSSCOMPILING_EMULATOR "${VELTRANE_WINE}")
endif()
