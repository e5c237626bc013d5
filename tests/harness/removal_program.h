#pragma once
// The uninstall started the way a user starts it: through Wine's removal program on the product's
// entry in the list of installed programs, or, for a silent run, the entry's command line with -s
// appended. Boxes of the tool on the way are answered, and the wait lasts until the tool's
// self-deleting script has finished.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

extern const wchar_t kProductEntryName[];  // "Korvid archiver"

struct AnsweredBox {
    std::wstring program;  // file name of the process that showed it
    std::wstring caption;
    std::wstring text;
    std::wstring answer;   // "Yes", "No" or "OK"
};

struct UninstallRun {
    bool started = false;
    bool finished = false;  // the removal program (or the silent run) and the script ended in time
    DWORD exitCode = 0;     // of the removal program, or of the silent run
    std::vector<AnsweredBox> boxes;
    DWORD processId = 0;    // of the tool, when the run started it itself
};

// The entry's "UninstallString", or empty when there is no entry.
std::wstring EntryUninstallString();
// Called with each box just before it is answered (for a screenshot, say).
using BeforeAnswer = std::function<void(HWND box, const AnsweredBox& record)>;

// Runs Wine's "uninstaller --remove" on the entry; the tool's question is answered Yes or No and
// every notice OK.
UninstallRun UninstallThroughRemovalProgram(bool confirm, DWORD timeoutMilliseconds = 120000,
                                            const BeforeAnswer& beforeAnswer = nullptr);
// Starts the entry's command line with " -s" appended, as the removal program starts it.
UninstallRun UninstallSilently(DWORD timeoutMilliseconds = 120000);
// Starts the tool itself with "-s" in its folder, as a user does when there is no entry (yet).
// With stopAfterMilliseconds set, the run is ended at that time, as a power loss would end it.
UninstallRun UninstallWithTool(const std::wstring& tool, DWORD timeoutMilliseconds = 120000,
                               DWORD stopAfterMilliseconds = 0);
// A system restart as Wine simulates it (wineboot -r): renames and deletions pending for the
// restart are carried out. True when it ended in time.
bool SimulateRestart(DWORD timeoutMilliseconds = 120000);
// One line per box: program, caption, text (line breaks shown as " / "), answer.
std::wstring DescribeBoxes(const std::vector<AnsweredBox>& boxes);

}  // namespace harness
