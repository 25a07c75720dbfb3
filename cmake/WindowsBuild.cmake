# The Windows build (cross-built with cmake/MinGWw64.cmake, see scripts/build-windows.sh): Debian's JUCE
# reads PNG and JPEG images with the system's libpng and libjpeg, which Windows lacks, so the plug-in
# links static builds of them, of expat and of zlib; the VST3 and the Standalone app carry a version
# resource of their own (cmake/VeltraneVersion.rc.in), so hosts and Explorer show 1.3.7.
if (NOT VELTRANE_WINDOWS_DEPS)
    message (FATAL_ERROR "VELTRANE_WINDOWS_DEPS must name the folder scripts/build-windows-deps.sh filled; "
                         "scripts/build-windows.sh does both steps.")
endif()

find_library (VELTRANE_PNG_LIBRARY NAMES png16 png REQUIRED)
find_library (VELTRANE_JPEG_LIBRARY NAMES jpeg REQUIRED)
find_library (VELTRANE_ZLIB_LIBRARY NAMES z REQUIRED)

# For every target that compiles JUCE's juce_graphics module (the plug-in's library, the test host).
function (veltrane_windows_image_libraries target)
    target_include_directories (${target} PRIVATE "${VELTRANE_WINDOWS_DEPS}/include")
    target_link_libraries (${target} PRIVATE ${VELTRANE_PNG_LIBRARY} ${VELTRANE_JPEG_LIBRARY} ${VELTRANE_ZLIB_LIBRARY})

    # JUCE's JPEG reader names a libjpeg type that libjpeg's Windows configuration declares only globally.
    set_property (SOURCE "${JUCE_MODULES_DIR}/juce_graphics/juce_graphics.cpp" TARGET_DIRECTORY ${target}
                  APPEND PROPERTY COMPILE_OPTIONS -include "${PROJECT_SOURCE_DIR}/src/kit/juce7/JpegBooleanForMinGW.h")
endfunction()

veltrane_windows_image_libraries (Veltrane)

# expat's headers export their functions from a DLL unless told the library is static.
target_compile_definitions (Veltrane PUBLIC XML_STATIC)

# JUCE's generated resources.rc (which the Standalone gets) leaves the product version and the file type
# out: each target gets the project's own, a DLL's for the plug-in, a program's for the Standalone.
get_target_property (veltraneGeneratedCode Veltrane JUCE_GENERATED_SOURCES_DIRECTORY)
get_target_property (veltraneStandaloneSources Veltrane_Standalone SOURCES)
list (REMOVE_ITEM veltraneStandaloneSources "${veltraneGeneratedCode}/resources.rc")
set_target_properties (Veltrane_Standalone PROPERTIES SOURCES "${veltraneStandaloneSources}")

foreach (veltraneTarget VST3 Standalone)
    if (veltraneTarget STREQUAL "VST3")
        set (veltraneFileType VFT_DLL)
        set (veltraneFileName "Veltrane.vst3")
    else()
        set (veltraneFileType VFT_APP)
        set (veltraneFileName "Veltrane.exe")
    endif()

    configure_file ("${CMAKE_CURRENT_LIST_DIR}/VeltraneVersion.rc.in" "${CMAKE_BINARY_DIR}/VeltraneVersion${veltraneTarget}.rc" @ONLY)
    target_sources (Veltrane_${veltraneTarget} PRIVATE "${CMAKE_BINARY_DIR}/VeltraneVersion${veltraneTarget}.rc")
endforeach()

