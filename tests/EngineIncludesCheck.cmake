# Fails when engine code reaches for the editor side, or harmony for more than juce_core.
# Run by ctest as: cmake -DSOURCE_DIR=<project> -P EngineIncludesCheck.cmake

set (problems "")

function (check_folder folder pattern why)
    file (GLOB_RECURSE files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
    foreach (f IN LISTS files)
        file (STRINGS "${f}" hits REGEX "${pattern}")
        foreach (hit IN LISTS hits)
            file (RELATIVE_PATH rel "${SOURCE_DIR}" "${f}")
            set (problems "${problems}\n  ${rel}: ${hit}  (${why})")
        endforeach()
    endforeach()
    set (problems "${problems}" PARENT_SCOPE)
endfunction()

set (editorSide "#include [<\"](kit/interface|editing|editor)/|#include <juce_(gui_basics|gui_extra|opengl)/")
foreach (folder harmony processor mood sync)
    check_folder (${folder} "${editorSide}" "engine code runs without a display")
endforeach()
check_folder (harmony "#include [<\"](processor|mood|sync|kit)/|#include <juce_(audio|events|data|graphics|gui|opengl)" "harmony needs juce_core only")

if (problems)
    message (FATAL_ERROR "Forbidden includes:${problems}")
endif()
