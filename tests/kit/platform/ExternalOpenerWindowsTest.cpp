// The Windows opener's decisions, on paths as Windows reads them and on addresses as ShellExecuteW hands
// them to the browser's command line (Windows test build only; Linux's are in ExternalOpenerTest.cpp).

#include "kit/platform/ExternalOpener.h"
#include "kit/services/FileServicesTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include <windows.h>

TEST (ExternalOpenerOnWindows, OpensOnlyTheLocalFileItCheckedAndNeverLooksUpANetworkPath)
{
    ScopedTempFolder temp;
    const auto song = temp.write ("Song.mid", "MThd");
    const auto program = temp.write ("evil.exe", "MZ");
    temp.write ("evil.cmd", "@echo off");
    const auto folder = temp.get().getChildFile ("Exports");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto base = temp.get().getFullPathName();
    const auto forwardSlashes = base.replaceCharacter ('\\', '/');

    // A device that exists: a named pipe, which opening by name would connect to.
    const auto pipeName = "veltrane-opener-" + juce::Uuid().toString();
    const auto pipe = ::CreateNamedPipeW (("\\\\.\\pipe\\" + pipeName).toWideCharPointer(), PIPE_ACCESS_DUPLEX,
                                          PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE (pipe, INVALID_HANDLE_VALUE);

    struct Case { juce::String text; juce::File opens; };
    std::vector<Case> cases {
        { song.getFullPathName(), song },
        { folder.getFullPathName(), folder },
        { forwardSlashes + "/Song.mid", song },                                         // normalised to the same file
        { base + "\\Exports\\..\\Song.mid", song },
        { "\\/host/share/x", {} },                                                       // \\host\share\x once normalised
        { "\\/host/share/x.mid", {} },
        { "/\\host\\share\\x.mid", {} },
        { "\\\\host\\share\\x.mid", {} },
        { "//host/share/x.mid", {} },
        { "\\\\?\\" + song.getFullPathName(), {} },                                      // device paths
        { "\\\\.\\" + song.getFullPathName(), {} },
        { "\\\\.\\pipe\\" + pipeName, {} },
        { "//./pipe/" + pipeName, {} },
        { "\\\\?\\pipe\\" + pipeName, {} },
        { base + "\\evil.exe", {} },                                                     // opening would run it
        { base + "\\EVIL.EXE", {} },
        { base + "\\evil.cmd", {} },
        { base + "\\evil.exe.", {} },                                                    // Windows drops the dot: evil.exe
        { base + "\\evil.exe ", {} },
        { base + "\\evil.exe. . ", {} },
        { "C:\\x\\evil.exe.", {} },
        { base + "\\Song.mid.", {} },
        { base + "\\Exports.\\..\\Song.mid", {} },
        { base + "\\Song.mid:evil.exe", {} },                                            // a stream of the file
        { base + "\\Song.mid::$DATA", {} },
        { "C:Song.mid", {} },                                                            // relative to the drive's folder
        { "~\\Song.mid", {} },
        { "Song.mid", {} },
        { base + "\\missing.mid", {} },
        { "", {} },
    };

    // Documents open; every type that opening would run, install, or follow to a target of its own is
    // refused. Wine's AssocIsDangerous calls all of them safe, so under Wine the opener's own list decides.
    for (const auto* document : { "notes.txt", "Manual.pdf", "Take.wav", "Cover.png" })
        cases.push_back ({ base + "\\" + document, temp.write (document, "x") });

    const char* const programTypes[] {
        ".com", ".pif", ".scr", ".cpl", ".msc", ".jar", ".jnlp", ".application", ".appref-ms", ".xbap", ".gadget",
        ".appinstaller", ".msi", ".msp", ".mst", ".msu", ".appx", ".appxbundle", ".msix", ".msixbundle", ".diagcab",
        ".bat", ".vb", ".vbs", ".vbe", ".vbp", ".js", ".jse", ".ws", ".wsf", ".wsc", ".wsh", ".sct", ".hta", ".shb",
        ".shs", ".ksh", ".csh", ".pl", ".py", ".pyc", ".pyo", ".pyw", ".pyz", ".pyzw", ".ps1", ".ps1xml", ".ps2",
        ".ps2xml", ".psc1", ".psc2", ".psd1", ".psm1", ".cdxml", ".pssc", ".msh", ".msh1", ".msh2", ".mshxml",
        ".msh1xml", ".msh2xml", ".lnk", ".url", ".website", ".scf", ".xnk", ".settingcontent-ms", ".library-ms",
        ".searchconnector-ms", ".reg", ".inf", ".ins", ".isp", ".its", ".cer", ".crt", ".der", ".chm", ".hlp", ".hpj",
        ".cnt", ".prf", ".ade", ".adp", ".app", ".bas", ".fxp", ".mad", ".maf", ".mag", ".mam", ".maq", ".mar",
        ".mas", ".mat", ".mau", ".mav", ".maw", ".mcf", ".mda", ".mdb", ".mde", ".mdt", ".mdw", ".mdz", ".ops",
        ".pcd", ".plg", ".prg", ".pst", ".vsmacros", ".vsw", ".xll", ".LNK", ".Url", ".MSI",
    };

    for (const auto* type : programTypes)
    {
        temp.write (juce::String ("evil") + type, "x");
        cases.push_back ({ base + "\\evil" + type, {} });
    }

    for (const auto& c : cases)
    {
        EXPECT_EQ (tavrin::localFileToOpen (c.text), c.opens) << c.text;
        EXPECT_EQ (tavrin::isOpenableExternally (c.text), c.opens != juce::File()) << c.text;

        // Nothing refused reaches ShellExecuteW (the accepted ones are not opened here: a program would start).
        if (c.opens == juce::File())
        {
            EXPECT_FALSE (tavrin::openExternally (c.text)) << c.text;
        }
    }

    EXPECT_FALSE (tavrin::openExternally (program));
    EXPECT_FALSE (tavrin::openExternally (juce::File (base + "\\evil.exe.")));
    EXPECT_FALSE (tavrin::openExternally (juce::File()));
    ::CloseHandle (pipe);
}

TEST (ExternalOpenerOnWindows, AddressesStayOneArgumentOfTheBrowsersCommandLine)
{
    struct Case { juce::String address, handedOver; };
    const Case cases[] {
        { "https://tavrin.audio/terms", "https://tavrin.audio/terms" },
        { "HTTP://tavrin.test:8080/a?b=1&c=%20#d", "HTTP://tavrin.test:8080/a?b=1&c=%20#d" },
        { "https://x/a\"b", "https://x/a%22b" },
        { "https://x/download\" --new-window \"file:///C:/x/evil.exe", "https://x/download%22%20--new-window%20%22file:///C:/x/evil.exe" },
        { "https://x/a b", "https://x/a%20b" },
        { "https://x/<>\\^`{|}", "https://x/%3C%3E%5C%5E%60%7B%7C%7D" },
        { "https://user@[::1]:443/", "https://user@[::1]:443/" },
        { "https://x\\y/", {} },
        { "file:///C:/x/evil.exe", {} },
        { "\\/host/share/x", {} },
        { "javascript:alert(1)", {} },
        { "https://x/\r\n", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (tavrin::webAddressToOpen (c.address), c.handedOver) << c.address;
        EXPECT_EQ (tavrin::isOpenableExternally (c.address), c.handedOver.isNotEmpty()) << c.address;

        if (c.handedOver.isEmpty())
        {
            EXPECT_FALSE (tavrin::openExternally (c.address)) << c.address;
        }
    }
}
