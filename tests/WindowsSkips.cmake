# What the Windows build leaves out, each with the reason (read by tests/WindowsTests.cmake).

# Test files not built for Windows (paths below tests/; a folder ends in "/").
set (veltraneWindowsSkippedFiles
    editing/                           # editor components: shown in windows under Xvfb on Linux
    editor/
    kit/interface/
    kit/platform/ExternalOpenerTest    # drives a stand-in xdg-open placed on PATH
    kit/platform/ClipboardFilesTest    # xclip reads the X11 selection; FileClipboardOnScreen.ASecondProcess... reads
                                       # CF_HDROP in a second Windows process instead
    sync/NamedWorkerTest               # reads Linux thread names (15 characters) with pthread_getname_np
    kit/services/McpPluginBridgeTest   # makes FIFOs and mode-0500 folders, which Windows has not
    kit/services/UpdateCheckerTest     # drives a stand-in xdg-open placed on PATH
    sync/SandboxHome                   # a HOME per process: Windows keeps application data in the user's
                                       # profile instead; scripts/test-windows.sh empties the Wine prefix's
)

# Tests skipped under Wine (8.0, Debian), by gtest name, each with the Wine fault that stops it. Each fault
# was reproduced under Wine by a small Windows program of its own (see the notes of the Windows issue).
set (veltraneWineSkippedTests
    # Wine's CreateSymbolicLinkW is a stub: it reports success and makes no link, so these tests cannot place
    # the links whose refusal they check.
    "ClipboardExportFolderTest.ALinkOrAnotherUsersFolderIsRefusedAndNothingIsWrittenThere"
    "ClipboardExportFolderTest.CleanUpRemovesOnlyOurOwnFoldersOlderThanADay"
    # Wine's WinINet: InternetCloseHandle from another thread does not abort that request's blocked
    # HttpSendRequest/HttpEndRequest (Windows aborts it), so a cancelled post to a silent server keeps its
    # thread until the server answers or closes.
    "SupportRequestClient.OneRequestAtATimeAndStoppedRequestsDeliverNothing"
    "TelemetryClientTest.DestroyingTheClientDuringTheStartDelayOrAPostIsClean"
    # Wine's ReplaceFileW (behind juce::TemporaryFile::overwriteTargetFileWithTemporary) is not atomic: while
    # it replaces a file, a reader opening the path finds no file at all (9 opens in 10 during
    # back-to-back replaces), where Windows and rename() on Linux always show the old or the new file.
    "SyncPeers.AReaderNeverSeesATornLeaderFile"
    "AutoAdvancePeerTest.BurstsNeverLeaveATornFile"
)

# Not listed, because they run their other cases first: these skip themselves under Wine where they need a
# folder that refuses new files. Wine stores a folder's access list but enforces none of its deny entries
# (support/ReadOnlyFolder_windows.cpp sets one), and a folder's read-only attribute refuses nothing on Windows:
#   MidiExportTest.FailuresReturnAnEmptyPathAndWriteNothing
#   MidiFileSaveControllerTest.AReadOnlyFolderGivesTheStreamErrorAndKeepsTheOldFile
#   SettingsStoreTest.LegacyFilesGoOnlyWithASuccessfulWrite
#   SharedAutoAdvanceTest.FailedWriteKeepsThePreviousMessage
