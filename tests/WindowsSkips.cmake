# What the Windows build leaves out, each with the reason (read by tests/WindowsTests.cmake).

# Test files not built for Windows (paths below tests/; a folder ends in "/").
set (veltraneWindowsSkippedFiles
    editing/                           # editor components: shown in windows under Xvfb on Linux
    editor/
    kit/interface/
    kit/platform/ClipboardFilesTest    # xclip reads the X11 selection; FileClipboardOnScreen.ASecondProcess... reads
                                       # CF_HDROP in a second Windows process instead
    sync/NamedWorkerTest               # reads Linux thread names (15 characters) with pthread_getname_np
    sync/SandboxHome                   # a HOME per process: Windows keeps application data in the user's
                                       # profile instead; scripts/test-windows.sh empties the Wine prefix's
)

# Tests skipped on Windows, by gtest name, each with its reason: first the cases that test a POSIX-only
# part, then those that Wine (8.0, Debian) cannot run, each with the Wine fault that stops it. Each fault
# was reproduced under Wine by a small Windows program of its own (see the notes of the Windows issue).
set (veltraneWindowsSkippedTests
    # xdg-open is Linux's opener: these drive a stand-in xdg-open placed on PATH and read the arguments it
    # got. Windows opens through ShellExecuteW; ExternalOpenerOnWindows.* checks what it is handed there.
    "ExternalOpenerTest.HostileAddressReachesTheOpenerAsOneArgumentAndRunsNothing"
    "ExternalOpenerTest.OpensOnlyWebAddressesWithAHostAndExistingLocalPaths"
    "ExternalOpenerTest.LinkButtonOpensItsAddressExactlyAsSet"
    "UpdateCheckerTest.HostileDownloadAddressReachesTheOpenerAsOneArgument"
    # Windows has no FIFOs in folders and no mode bits: a request that is a pipe, and a responses folder of
    # mode 0500 that the bridge opens to its owner alone.
    "McpBridgeFixture.LinksAndPipesAmongTheRequestsAreNeverReadThrough"
    "McpBridgeFixture.FoldersAreOpenedToTheOwnerOnly"
    # Wine's CreateSymbolicLinkW is a stub: it reports success and makes no link, so these tests cannot place
    # the links whose refusal they check.
    "ClipboardExportFolderTest.ALinkOrAnotherUsersFolderIsRefusedAndNothingIsWrittenThere"
    "ClipboardExportFolderTest.CleanUpRemovesOnlyOurOwnFoldersOlderThanADay"
    # The same, and these make their links with juce::File::createSymbolicLink, which JUCE 7 builds with MSVC
    # only (support/TestPlatform's makeSymbolicLink calls CreateSymbolicLinkW itself).
    "McpBridgeFixture.DestructionDeletesTheInstanceFolderButNeverFollowsLinks"
    "McpBridgeFixture.ALinkedResponsesFolderFailsEveryWriteAndKeepsTheRequests"
    # Wine's WinINet: InternetCloseHandle from another thread does not abort that request's blocked
    # HttpSendRequest/HttpEndRequest (Windows aborts it), so a cancelled post, or the update check's GET, to a
    # silent server keeps its thread until the server answers or closes.
    "SupportRequestClient.OneRequestAtATimeAndStoppedRequestsDeliverNothing"
    "TelemetryClientTest.DestroyingTheClientDuringTheStartDelayOrAPostIsClean"
    "UpdateCheckerTest.DestroyingTheCheckerDuringAFetchIsClean"
    # Wine's ReplaceFileW (behind juce::TemporaryFile::overwriteTargetFileWithTemporary) is not atomic: while
    # it replaces a file, a reader opening the path finds no file at all (9 opens in 10 during
    # back-to-back replaces), where Windows and rename() on Linux always show the old or the new file.
    "SyncPeers.AReaderNeverSeesATornLeaderFile"
    "AutoAdvancePeerTest.BurstsNeverLeaveATornFile"
    # Wine's X11 driver, on Xvfb with no window manager: hiding the focused alert window (as the save's
    # closeDialogs does) takes 10 s, and a test process that ends soon after crashes in JUCE's shutdown
    # (juce::Timer::startTimer, reached from a window event that comes late). The alert's colours come from
    # code that is the same on both platforms, and the Linux run checks them.
    "MidiFileSaveReplaceAlertOnScreen.TheAlertWearsTheCurrentTheme"
)

# Not listed, because they run their other cases first: these skip themselves under Wine where they need a
# folder that refuses new files. Wine stores a folder's access list but enforces none of its deny entries
# (support/ReadOnlyFolder_windows.cpp sets one), and a folder's read-only attribute refuses nothing on Windows:
#   MidiExportTest.FailuresReturnAnEmptyPathAndWriteNothing
#   MidiFileSaveControllerTest.AReadOnlyFolderGivesTheStreamErrorAndKeepsTheOldFile
#   SettingsStoreTest.LegacyFilesGoOnlyWithASuccessfulWrite
#   SharedAutoAdvanceTest.FailedWriteKeepsThePreviousMessage

# Not listed, because they skip themselves on Windows: these count disk syncs through the test program's own
# fsync, which takes the C library's place on Linux; a Windows program calls FlushFileBuffers through its
# import table, which no definition of its own replaces (support/DiskSyncCounter.h):
#   DiskSync.OnlyTheUsersWorkWaitsForTheDisk
#   DiskSync.AnIdleInstanceMakesNoDiskSyncOnceItHasStarted
