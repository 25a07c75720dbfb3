# Each folder names its own files. Our files get our warnings; JUCE's sources in the same target do not.
set (VELTRANE_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wreorder
                       -Wsign-compare -Wunused-parameter -Wno-missing-field-initializers)

# Exact results of the voicing searches must not depend on FMA contraction.
set (VELTRANE_FLOAT_FLAGS -ffp-contract=off -fno-fast-math)

set_property (GLOBAL PROPERTY VELTRANE_LISTED_SOURCES "")

function (veltrane_sources target)
    set (files "")
    foreach (f IN LISTS ARGN)
        get_filename_component (abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        list (APPEND files "${abs}")
    endforeach()
    target_sources (${target} PRIVATE ${files})
    set_source_files_properties (${files} TARGET_DIRECTORY ${target}
                                 PROPERTIES COMPILE_OPTIONS "${VELTRANE_WARNINGS};${VELTRANE_FLOAT_FLAGS}")
    set_property (GLOBAL APPEND PROPERTY VELTRANE_LISTED_SOURCES ${files})
endfunction()

# Bodies for another platform than the one being built: named, so the check below knows them, but not compiled.
function (veltrane_other_platform_sources)
    foreach (f IN LISTS ARGN)
        get_filename_component (abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        set_property (GLOBAL APPEND PROPERTY VELTRANE_LISTED_SOURCES "${abs}")
    endforeach()
endfunction()

# A .cpp that no CMakeLists names would silently not be built: fail the configure instead.
function (veltrane_check_all_sources_listed)
    get_property (listed GLOBAL PROPERTY VELTRANE_LISTED_SOURCES)
    file (GLOB_RECURSE present CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/*.cpp")
    if (VELTRANE_BUILD_TESTS)
        file (GLOB_RECURSE tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/*.cpp" "${PROJECT_SOURCE_DIR}/benchmarks/*.cpp")
        list (FILTER tests EXCLUDE REGEX "/tests/host/")
        list (APPEND present ${tests})
    endif()
    if (VELTRANE_BUILD_HOST)
        file (GLOB_RECURSE hostFiles CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/host/*.cpp")
        list (APPEND present ${hostFiles})
    endif()
    set (unlisted "")
    foreach (f IN LISTS present)
        list (FIND listed "${f}" index)
        if (index EQUAL -1)
            list (APPEND unlisted "${f}")
        endif()
    endforeach()
    if (unlisted)
        list (JOIN unlisted "\n  " text)
        message (FATAL_ERROR "These sources are not named in any CMakeLists.txt:\n  ${text}")
    endif()
endfunction()
