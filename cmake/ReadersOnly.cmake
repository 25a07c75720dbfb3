# The fuzz targets alone (scripts/fuzz.sh, and its sanitized replay in scripts/test.sh): only the readers
# they reach and the four JUCE modules they use, compiled once into one static library, and the targets.
# No plug-in, editor or test program, so a sanitized or fuzzing build of them stays small.
enable_testing()

# Any report ends the program, whatever the options the run is given.
if (VELTRANE_SANITIZE STREQUAL "address")
    add_compile_options (-fno-sanitize-recover=all)
endif()

set (veltraneReaderSources
    src/editing/ChordPreset.cpp
    src/editing/DurationLabels.cpp
    src/harmony/BassLine.cpp
    src/harmony/ChordAnalysis.cpp
    src/harmony/ChordEvent.cpp
    src/harmony/ChordQualityTable.cpp
    src/harmony/ChordSymbol.cpp
    src/harmony/FrettedVoicings.cpp
    src/harmony/KeyboardVoicings.cpp
    src/harmony/LayerNotes.cpp
    src/harmony/NoteNames.cpp
    src/harmony/PitchClasses.cpp
    src/harmony/ProgressionParser.cpp
    src/harmony/ProgressionTokens.cpp
    src/harmony/SmoothVoicing.cpp
    src/harmony/VoicingStyles.cpp
    src/kit/juce7/CheckedNumber.cpp
    src/kit/juce7/CompactJson.cpp
    src/kit/juce7/JsonText.cpp
    src/kit/juce7/NamedWorker.cpp
    src/kit/juce7/StrictJson.cpp
    src/kit/juce7/StrictUtf8.cpp
    src/kit/juce7/StrictXml.cpp
    src/kit/platform/DiskSync_linux.cpp
    src/kit/platform/NamedProcessLock.cpp
    src/kit/platform/NamedProcessLock_linux.cpp
    src/kit/platform/SharedFileReader_linux.cpp
    src/kit/services/ApplicationDataFolder.cpp
    src/kit/services/AtomicTextFile.cpp
    src/kit/services/McpRequest.cpp
    src/kit/services/SettingsStore.cpp
    src/processor/SavedState.cpp
    src/processor/compile/MidiExport.cpp
    src/processor/compile/SectionBank.cpp
    src/processor/compile/SectionCompiler.cpp
    src/processor/compile/VoicingSearch.cpp
    src/processor/model/PortableProject.cpp
    src/processor/model/PortableProjectValidation.cpp
    src/processor/model/ScaleTable.cpp
    src/processor/model/SongModel.cpp
    src/sync/InstanceSyncCoordinator.cpp
    src/sync/SharedAutoAdvance.cpp
    src/sync/SharedPayload.cpp
    src/sync/SyncFileFormat.cpp
    src/sync/SyncMode.cpp)

set (veltraneReaderModules juce::juce_core juce::juce_data_structures juce::juce_events juce::juce_audio_basics)

add_library (veltrane_readers STATIC)
veltrane_sources (veltrane_readers ${veltraneReaderSources})
target_link_libraries (veltrane_readers PRIVATE ${veltraneReaderModules} EXPAT::EXPAT)
target_include_directories (veltrane_readers PUBLIC "${PROJECT_SOURCE_DIR}/src")

set (veltraneReaderDefinitions
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=0
    JUCE_USE_CURL=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)
target_compile_definitions (veltrane_readers PUBLIC ${veltraneReaderDefinitions})

# The programs see the modules' headers and settings; the modules' sources compile once, in the library.
foreach (module IN LISTS veltraneReaderModules)
    target_include_directories (veltrane_readers PUBLIC $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions (veltrane_readers PUBLIC $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
endforeach()

function (veltrane_link_engine target)
    target_link_libraries (${target} PRIVATE veltrane_readers)
endfunction()

add_subdirectory (tests/fuzz)
