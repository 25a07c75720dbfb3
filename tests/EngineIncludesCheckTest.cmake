# Proves the engine-includes check: a one-file tree with a wrong include fails with the rule it breaks,
# and a tree that keeps to the rules passes.
# Run by ctest as: cmake -DCHECK=<EngineIncludesCheck.cmake> -DWORK_DIR=<scratch folder> -P EngineIncludesCheckTest.cmake

# file | include | the rule's words in the failure, or "passes"
set (cases
    "processor/model/Probe.cpp|processor/compile/SectionBank.h|the model needs harmony and JUCE only"
    "processor/model/Probe.h|processor/VeltraneProcessor.h|the model needs harmony and JUCE only"
    "processor/compile/Probe.cpp|processor/playback/PlaybackState.h|compiling needs the model, harmony and JUCE only"
    "processor/compile/Probe.cpp|kit/services/SettingsStore.h|compiling needs the model, harmony and JUCE only"
    "processor/playback/Probe.cpp|harmony/ChordEngine.h|playback needs compiled banks, the model and JUCE only"
    "processor/playback/Probe.cpp|processor/VeltraneProcessor.h|playback needs compiled banks, the model and JUCE only"
    "harmony/Probe.cpp|processor/model/SongModel.h|harmony needs juce_core only"
    "mood/Probe.cpp|editing/ChordVocabulary.h|engine code runs without a display"
    "sync/Probe.cpp|kit/interface/ThemeState.h|engine code runs without a display"
    "processor/Probe.cpp|editor/VeltraneEditor.h|engine code runs without a display"
    "editing/Probe.cpp|editor/VeltraneEditor.h|editing widgets never reach up into the editor"
    "editing/Probe.h|editor/ChordDraftHistory.h|editing widgets never reach up into the editor"
    "processor/model/Probe.cpp|harmony/ChordEngine.h|passes"
    "processor/model/Probe.cpp|kit/juce7/StrictJson.h|passes"
    "processor/compile/Probe.cpp|processor/model/SongModel.h|passes"
    "processor/playback/Probe.cpp|processor/compile/SectionBank.h|passes"
    "processor/Probe.cpp|processor/playback/SectionTransport.h|passes"
    "sync/Probe.cpp|processor/model/PortableProject.h|passes"
    "editing/Probe.cpp|editing/SnapshotHistory.h|passes"
    "editing/Probe.cpp|kit/interface/ThemeState.h|passes")

set (failures "")
set (index 0)

foreach (entry IN LISTS cases)
    string (REPLACE "|" ";" fields "${entry}")
    list (GET fields 0 file)
    list (GET fields 1 include)
    list (GET fields 2 rule)

    math (EXPR index "${index} + 1")
    set (tree "${WORK_DIR}/tree${index}")
    file (REMOVE_RECURSE "${tree}")
    file (WRITE "${tree}/src/${file}" "#include \"${include}\"\n")

    execute_process (COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${tree} -P "${CHECK}"
                     RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    file (REMOVE_RECURSE "${tree}")

    if (rule STREQUAL "passes")
        if (NOT result EQUAL 0)
            string (APPEND failures "\n  ${file} including ${include} was refused:\n${output}")
        endif()
    elseif (result EQUAL 0)
        string (APPEND failures "\n  ${file} including ${include} passed")
    else()
        string (FIND "${output}" "src/${file}" fileAt)
        string (FIND "${output}" "(${rule})" ruleAt)
        if (fileAt EQUAL -1 OR ruleAt EQUAL -1)
            string (APPEND failures "\n  ${file} including ${include} failed without naming the file and '${rule}':\n${output}")
        endif()
    endif()
endforeach()

if (failures)
    message (FATAL_ERROR "The engine-includes check misjudged:${failures}")
endif()
