#pragma once
// Shared by the localization tests: language files in the prefix, the rich-edit library, and
// dialogs created from templates with a procedure that passes every message through
// HandleCommonDialogMessage first.

#include <windows.h>

#include <string>
#include <vector>

#include "fs/path.h"
#include "fs/system_library.h"
#include "loc/dialog_common.h"
#include "loc/language_table.h"
#include "util/unique_resource.h"

namespace loc_test {

// Loads riched20.dll once for the whole test program, as start-up does for the program.
inline void EnsureRichEdit()
{
    static UniqueModule richEdit(LoadSystemLibrary(L"riched20.dll"));
}

// Writes lines after the marker as a UTF-16 language file beside the test program and makes it
// the process-wide language table. No lines: an empty table.
inline void UseLanguageLines(const std::vector<std::wstring>& lines)
{
    GetLanguageTable() = LanguageTable();
    if (lines.empty()) return;
    std::wstring text = L"***messages***\r\n";
    for (const std::wstring& line : lines) text += line + L"\r\n";
    std::wstring path = ExecutableSiblingPath(L"loc_test.lng");
    UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    file.reset();
    GetLanguageTable().Load(path);
}

// What the test dialog procedure saw and passed on.
struct DialogRecord {
    const wchar_t* name = nullptr;
    const wchar_t* topic = nullptr;
    std::vector<int> commands;    // ids of WM_COMMAND messages that reached the dialog's own part
    LONG exStyleAtInit = 0;       // extended style when WM_INITDIALOG reached the dialog's own part
    std::wstring captionAtInit;
};

inline DialogRecord*& CurrentRecord()
{
    static DialogRecord* record = nullptr;
    return record;
}

inline INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM first, LPARAM second)
{
    DialogRecord* record = CurrentRecord();
    INT_PTR result = 0;
    if (HandleCommonDialogMessage(dialog, message, first, second, record->name, record->topic, &result)) return result;
    switch (message) {
    case WM_INITDIALOG: {
        record->exStyleAtInit = GetWindowLongW(dialog, GWL_EXSTYLE);
        wchar_t caption[256] = L"";
        GetWindowTextW(dialog, caption, 256);
        record->captionAtInit = caption;
        return TRUE;
    }
    case WM_COMMAND:
        record->commands.push_back(LOWORD(first));
        return TRUE;
    default:
        return FALSE;
    }
}

// A modeless dialog from the test program's resources, destroyed with the object.
class TestDialog {
public:
    TestDialog(const wchar_t* templateName, const wchar_t* dialogName, const wchar_t* topic = nullptr)
    {
        EnsureRichEdit();
        record_.name = dialogName;
        record_.topic = topic;
        CurrentRecord() = &record_;
        window_ = CreateDialogParamW(GetModuleHandleW(nullptr), templateName, nullptr, TestDialogProc, 0);
    }
    ~TestDialog()
    {
        if (window_) DestroyWindow(window_);
        CurrentRecord() = nullptr;
    }
    TestDialog(const TestDialog&) = delete;
    TestDialog& operator=(const TestDialog&) = delete;

    HWND get() const { return window_; }
    HWND item(int id) const { return GetDlgItem(window_, id); }
    DialogRecord& record() { return record_; }

    std::wstring text(int id) const
    {
        wchar_t buffer[1024] = L"";
        GetDlgItemTextW(window_, id, buffer, 1024);
        return buffer;
    }
    std::wstring caption() const
    {
        wchar_t buffer[1024] = L"";
        GetWindowTextW(window_, buffer, 1024);
        return buffer;
    }

private:
    DialogRecord record_;
    HWND window_ = nullptr;
};

inline RECT WindowRectOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

inline RECT ClientRectOf(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return r;
}

// The control's rectangle in the dialog's client coordinates (left-to-right dialogs).
inline RECT ControlRectIn(HWND dialog, HWND control)
{
    RECT r = WindowRectOf(control);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline int Width(const RECT& r) { return r.right - r.left; }
inline int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace loc_test
