# The Windows build (cross-built with cmake/MinGWw64.cmake, see scripts/build-windows.sh): Debian's JUCE
# reads PNG and JPEG images with the system's libpng and libjpeg, which Windows lacks, so the plug-in
# links static builds of them, of expat and of zlib; the VST3 carries the same version resource as the
# Standalone app, so hosts and Explorer show 1.3.7.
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

get_target_property (veltraneGeneratedCode Veltrane JUCE_GENERATED_SOURCES_DIRECTORY)
target_sources (Veltrane_VST3 PRIVATE "${veltraneGeneratedCode}/resources.rc")

