# Fails when engine code reaches for the editor side, harmony for more than juce_core,
# a layer of the processor for one above it, or the editing widgets for the editor that owns them.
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
# The kit's JUCE 7 adaptors (kit/juce7: checked numbers, strict text) need juce_core only, so every layer may use them.
set (kitBeyondCore "kit/(interface|services|platform)")
check_folder (harmony "#include [<\"](processor|mood|sync|${kitBeyondCore})/|#include <juce_(audio|events|data|graphics|gui|opengl)" "harmony needs juce_core only")

# The processor's layers: each reaches only the layers below it, never the plug-in above.
set (plugin "processor/[A-Za-z]+\\.h")
check_folder (processor/model "#include [<\"](${plugin}|processor/(compile|playback)/|mood/|sync/|${kitBeyondCore}/)" "the model needs harmony and JUCE only")
check_folder (processor/compile "#include [<\"](${plugin}|processor/playback/|mood/|sync/|${kitBeyondCore}/)" "compiling needs the model, harmony and JUCE only")
check_folder (processor/playback "#include [<\"](${plugin}|harmony/|mood/|sync/|${kitBeyondCore}/)" "playback needs compiled banks, the model and JUCE only")

# The editing widgets are the editor's parts: they reach the editor only through its callbacks.
check_folder (editing "#include [<\"]editor/" "editing widgets never reach up into the editor")

if (problems)
    message (FATAL_ERROR "Forbidden includes:${problems}")
endif()
