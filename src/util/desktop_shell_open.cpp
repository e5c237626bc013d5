/*
 * Hands a file to the desktop's shell to open. DesktopShellDispatch finds the desktop window
 * through the ShellWindows object. It walks from that window's dispatch through the top-level
 * browser, the active view and the view's background folder object to the Application object's
 * IShellDispatch2. OpenThroughDesktopShell calls ShellExecute on that object, with each argument
 * held in an OwnedVariant so every BSTR is cleared on every return path.
 */
#include "util/desktop_shell_open.h"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "util/com_ptr.h"

namespace {

// A variant that clears what it holds.
class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&value_); }
    ~OwnedVariant() { VariantClear(&value_); }
    explicit OwnedVariant(long number) : OwnedVariant()
    {
        value_.vt = VT_I4;
        value_.lVal = number;
    }
    explicit OwnedVariant(const std::wstring& text) : OwnedVariant()
    {
        // When allocation fails the variant stays empty (VT_EMPTY), which OpenThroughDesktopShell
        // tests before making the call.
        value_.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (value_.bstrVal != nullptr) value_.vt = VT_BSTR;
    }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;

    VARIANT* get() { return &value_; }
    const VARIANT& value() const { return value_; }

private:
    VARIANT value_;
};

// The desktop window's folder view, whose Application object is the shell of the desktop's process.
bool DesktopShellDispatch(ComPtr<IShellDispatch2>& shell)
{
    ComPtr<IShellWindows> windows;
    // The ShellWindows object lives in another process, so it is created as a local server.
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                windows.put_void()))) {
        return false;
    }
    // A VT_I4 CSIDL_DESKTOP location, together with SWC_DESKTOP, selects the desktop window rather
    // than a folder window.
    OwnedVariant location(static_cast<long>(CSIDL_DESKTOP));
    OwnedVariant root;
    long window = 0;
    ComPtr<IDispatch> desktop;
    // S_FALSE: no desktop window is registered.
    if (windows->FindWindowSW(location.get(), root.get(), SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, desktop.put()) !=
            S_OK ||
        !desktop) {
        return false;
    }
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> application;
    // Each step needs the one before it, so the chain stops at the first failure. Calls that can
    // succeed yet give back nothing are followed by a null test. The ComPtrs release whatever was
    // obtained, whichever step failed.
    return SUCCEEDED(desktop.As(IID_IServiceProvider, services)) &&
           SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, browser.put_void())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.put())) && view &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.put_void())) && background &&
           SUCCEEDED(background.As(IID_IShellFolderViewDual, folderView)) &&
           SUCCEEDED(folderView->get_Application(application.put())) && application &&
           SUCCEEDED(application.As(IID_IShellDispatch2, shell));
}

}  // namespace

bool OpenThroughDesktopShell(const std::wstring& file, const std::wstring& folder)
{
    ComPtr<IShellDispatch2> shell;
    if (!DesktopShellDispatch(shell)) return false;
    OwnedVariant name(file);
    OwnedVariant arguments{std::wstring()};
    OwnedVariant directory(folder);
    OwnedVariant verb(std::wstring(L"open"));
    OwnedVariant show(static_cast<long>(SW_SHOWNORMAL));
    // If any string failed to allocate, the call is not made and false is returned, leaving the
    // caller to open the file itself.
    if (name.value().vt != VT_BSTR || arguments.value().vt != VT_BSTR || directory.value().vt != VT_BSTR ||
        verb.value().vt != VT_BSTR) {
        return false;
    }
    // Success here means only that the shell accepted the request.
    return SUCCEEDED(shell->ShellExecute(name.value().bstrVal, *arguments.get(), *directory.get(), *verb.get(),
                                         *show.get()));
}
