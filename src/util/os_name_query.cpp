// The product name as the management service reports it.

#include <windows.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <cwchar>

#include "util/com_ptr.h"
#include "util/os_version.h"

namespace {

// A system string that is freed with its owner.
class SystemString {
public:
    // SysAllocString gives null when it fails, so callers test get() before using the string.
    explicit SystemString(const wchar_t* text) : value_(SysAllocString(text)) {}
    ~SystemString() { SysFreeString(value_); }
    SystemString(const SystemString&) = delete;
    SystemString& operator=(const SystemString&) = delete;
    BSTR get() const { return value_; }

private:
    BSTR value_;
};

// A variant that is cleared with its owner.
class ScopedVariant {
public:
    ScopedVariant() { VariantInit(&value_); }
    ~ScopedVariant() { VariantClear(&value_); }
    ScopedVariant(const ScopedVariant&) = delete;
    ScopedVariant& operator=(const ScopedVariant&) = delete;
    VARIANT* get() { return &value_; }

private:
    VARIANT value_;
};

// Connects to the ROOT\CIMV2 namespace; any failing step gives back an empty pointer, which the
// caller tests.
ComPtr<IWbemServices> ConnectToCimNamespace()
{
    ComPtr<IWbemLocator> locator;
    ComPtr<IWbemServices> services;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                locator.put_void()))) {
        return services;
    }
    SystemString space(L"ROOT\\CIMV2");
    if (!space.get()) return services;
    // Null user and password connect with the current security context.
    if (FAILED(locator->ConnectServer(space.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                      services.put()))) {
        services.reset();
        return services;
    }
    // The proxy's security is set to authenticate each call and let the service impersonate the
    // caller.
    if (FAILED(CoSetProxyBlanket(services.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                 RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE))) {
        services.reset();
    }
    return services;
}

}  // namespace

bool OsNameSaysWindows10()
{
    ComPtr<IWbemServices> services = ConnectToCimNamespace();
    if (!services) return false;
    SystemString language(L"WQL");
    SystemString query(L"SELECT * FROM Win32_OperatingSystem");
    if (!language.get() || !query.get()) return false;
    ComPtr<IEnumWbemClassObject> objects;
    // A forward-only enumerator that returns at once; objects are fetched as Next is called.
    if (FAILED(services->ExecQuery(language.get(), query.get(),
                                   WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                   objects.put())) ||
        !objects) {
        return false;
    }
    ComPtr<IWbemClassObject> system;
    ULONG returned = 0;
    // Only the first object the query yields is read.
    HRESULT next = objects->Next(WBEM_INFINITE, 1, system.put(), &returned);
    if (FAILED(next) || returned == 0 || !system) return false;
    ScopedVariant name;
    // The test is a substring match, so any Name containing "Windows 10" counts.
    if (FAILED(system->Get(L"Name", 0, name.get(), nullptr, nullptr))) return false;
    // The type is checked before bstrVal is read, because Get may fill the variant with a
    // non-string value.
    return name.get()->vt == VT_BSTR && name.get()->bstrVal &&
           std::wcsstr(name.get()->bstrVal, L"Windows 10") != nullptr;
}
