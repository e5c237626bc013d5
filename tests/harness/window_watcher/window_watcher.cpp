// Runs a program on the virtual display and answers every window it shows, so that a run ends by
// itself even when nobody can see the screen:
//   window_watcher [--answer default|ok|cancel|yes|no] [--click ID]... [--pause MS] [--timeout S]
//                  [--shots FOLDER] -- PROGRAM [ARGUMENTS...]
// Each window is printed once it has settled (caption, every control's text, check and enabled
// state); with --shots a line "@shot LEFT TOP WIDTH HEIGHT NAME" asks the caller for a screenshot,
// which it confirms by creating FOLDER\NAME.done. After the pause the queued --click ids are
// clicked, in order, in the windows that have them; then the window is answered with the button
// asked for (the default button unless said otherwise). The watcher ends with the program's exit
// code, or with 124 after ending a program that outlived the timeout.

#include <windows.h>

#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "harness/process_runner.h"
#include "harness/window_probe.h"

namespace {

const DWORD kPollMilliseconds = 50;
const DWORD kSettleMilliseconds = 400;
const DWORD kShotWaitMilliseconds = 10000;
const DWORD kReanswerMilliseconds = 5000;
const int kTimeoutExitCode = 124;
const int kUsageExitCode = 125;

struct Options {
    std::wstring answer = L"default";
    std::deque<int> clicks;
    DWORD pauseMilliseconds = 700;
    DWORD timeoutSeconds = 60;
    std::wstring shotFolder;
    std::wstring program;
    std::wstring arguments;
};

std::wstring Quoted(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    for (wchar_t c : argument) {
        if (c == L'"') quoted += L'\\';
        quoted += c;
    }
    return quoted + L"\"";
}

bool ReadOptions(int argc, wchar_t** argv, Options& options)
{
    int i = 1;
    for (; i < argc; ++i) {
        std::wstring name = argv[i];
        if (name == L"--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) return false;
        std::wstring value = argv[++i];
        if (name == L"--answer") options.answer = value;
        else if (name == L"--click") options.clicks.push_back(_wtoi(value.c_str()));
        else if (name == L"--pause") options.pauseMilliseconds = static_cast<DWORD>(_wtoi(value.c_str()));
        else if (name == L"--timeout") options.timeoutSeconds = static_cast<DWORD>(_wtoi(value.c_str()));
        else if (name == L"--shots") options.shotFolder = value;
        else return false;
    }
    if (i >= argc) return false;
    options.program = argv[i];
    for (++i; i < argc; ++i) {
        if (!options.arguments.empty()) options.arguments += L' ';
        options.arguments += Quoted(argv[i]);
    }
    return true;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty()) return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

// Line breaks shown as \n, so that each control stays on one line.
std::string Shown(const std::wstring& text)
{
    std::wstring flat;
    for (wchar_t c : text) {
        if (c == L'\r') continue;
        if (c == L'\n') flat += L"\\n";
        else flat += c;
    }
    return "\"" + Utf8(flat) + "\"";
}

void Print(const std::string& line)
{
    fputs(line.c_str(), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

std::string Describe(const harness::WindowInfo& info)
{
    std::string text = Shown(info.caption) + " (" + Utf8(info.className) + ")";
    for (const harness::ControlInfo& control : info.controls) {
        text += "\n  [" + std::to_string(control.id) + " " + Utf8(control.className) + "]";
        int state = harness::CheckState(control.window);
        if (state == BST_CHECKED) text += " [x]";
        else if (state == BST_UNCHECKED) text += " [ ]";
        else if (state == BST_INDETERMINATE) text += " [-]";
        text += " " + Shown(control.text);
        if (!IsWindowVisible(control.window)) text += " (hidden)";
        else if (!IsWindowEnabled(control.window)) text += " (disabled)";
    }
    return text;
}

std::string ShotName(int number, const std::wstring& caption)
{
    char prefix[16];
    snprintf(prefix, sizeof(prefix), "%02d", number);
    std::string name = prefix;
    std::string word;
    for (wchar_t c : caption) {
        if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9')) word += static_cast<char>(c);
        else if (c >= L'A' && c <= L'Z') word += static_cast<char>(c - L'A' + L'a');
        else if (!word.empty() && word.back() != '-') word += '-';
    }
    while (!word.empty() && word.back() == '-') word.pop_back();
    if (!word.empty()) name += "-" + word.substr(0, 40);
    return name;
}

void RequestScreenshot(const Options& options, HWND window, const std::string& name)
{
    if (options.shotFolder.empty()) return;
    RECT r = {};
    GetWindowRect(window, &r);
    const std::wstring done = options.shotFolder + L"\\" + std::wstring(name.begin(), name.end()) + L".done";
    DeleteFileW(done.c_str());
    Print("@shot " + std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
          " " + std::to_string(r.bottom - r.top) + " " + name);
    const ULONGLONG deadline = GetTickCount64() + kShotWaitMilliseconds;
    while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES && GetTickCount64() < deadline) Sleep(50);
    DeleteFileW(done.c_str());
}

int AnswerButton(const Options& options, HWND window)
{
    const int asked = options.answer == L"ok"       ? IDOK
                      : options.answer == L"cancel" ? IDCANCEL
                      : options.answer == L"yes"    ? IDYES
                      : options.answer == L"no"     ? IDNO
                                                    : 0;
    if (asked && GetDlgItem(window, asked)) return asked;
    if (int id = harness::DefaultButtonId(window)) return id;
    for (int id : {IDOK, IDYES, IDCANCEL}) {
        if (GetDlgItem(window, id)) return id;
    }
    return IDCANCEL;
}

// The window that takes input now: a modal dialog's owner is disabled.
HWND ActiveWindow(DWORD processId)
{
    HWND found = nullptr;
    for (HWND window : harness::VisibleTopLevelWindows(processId)) {
        if (IsWindowEnabled(window)) found = window;
    }
    return found;
}

struct WindowState {
    int number = 0;
    ULONGLONG firstSeen = 0;
    ULONGLONG actAt = 0;
    bool described = false;
    ULONGLONG answeredAt = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        fputs("usage: window_watcher [--answer default|ok|cancel|yes|no] [--click ID]... [--pause MS] "
              "[--timeout S] [--shots FOLDER] -- PROGRAM [ARGUMENTS...]\n",
              stderr);
        return kUsageExitCode;
    }
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    harness::RunningProgram program(options.program, options.arguments, {}, folder);
    if (!program.Started()) {
        Print("cannot start " + Utf8(options.program));
        return kUsageExitCode;
    }

    std::map<HWND, WindowState> windows;
    int shown = 0;
    const ULONGLONG deadline = GetTickCount64() + options.timeoutSeconds * 1000ULL;
    while (!program.WaitForExit(kPollMilliseconds)) {
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) {
            Print("timeout: the program ran longer than " + std::to_string(options.timeoutSeconds) + " s; ending it");
            return kTimeoutExitCode;  // the runner's destructor ends the program
        }
        HWND window = ActiveWindow(program.ProcessId());
        if (!window) continue;
        WindowState& state = windows[window];
        if (state.firstSeen == 0) state.firstSeen = now;
        if (now - state.firstSeen < kSettleMilliseconds) continue;
        if (!state.described) {
            state.described = true;
            state.number = ++shown;
            const harness::WindowInfo info = harness::ReadWindow(window);
            Print("window " + std::to_string(state.number) + ": " + Describe(info));
            RequestScreenshot(options, window, ShotName(state.number, info.caption));
            state.actAt = GetTickCount64() + options.pauseMilliseconds;
            continue;
        }
        if (now < state.actAt) continue;
        if (!options.clicks.empty() && GetDlgItem(window, options.clicks.front())) {
            const int id = options.clicks.front();
            options.clicks.pop_front();
            Print("click " + std::to_string(id) + " in window " + std::to_string(state.number));
            harness::ClickControl(window, id);
            Sleep(kSettleMilliseconds);
            if (IsWindow(window) && IsWindowEnabled(window) && IsWindowVisible(window))
                Print("window " + std::to_string(state.number) + " now: " + Describe(harness::ReadWindow(window)));
            state.actAt = GetTickCount64() + options.pauseMilliseconds;
            continue;
        }
        // A window that stays after its answer (a button that does not close it) gets Cancel.
        if (state.answeredAt != 0 && now - state.answeredAt < kReanswerMilliseconds) continue;
        const int id = state.answeredAt == 0 ? AnswerButton(options, window) : IDCANCEL;
        Print("answer " + std::to_string(id) + " in window " + std::to_string(state.number));
        harness::PressButton(window, id);
        state.answeredAt = GetTickCount64();
    }
    const DWORD code = program.ExitCode();
    Print("exit code: " + std::to_string(code));
    return static_cast<int>(code);
}
