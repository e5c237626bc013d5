/*
 * Identifies the account the process runs as and whether it runs elevated. ProcessAccountName
 * reads the user SID from the process token through ReadTokenInformation and looks up DOMAIN\name,
 * falling back to GetUserNameW when that path fails. ProcessElevation asks the token for its
 * elevation flag and, where the token cannot answer, uses membership of the built-in
 * Administrators group instead.
 */
#include "util/account.h"

#include <windows.h>

#include <vector>

#include "util/unique_resource.h"

namespace {

bool ReadTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, std::vector<BYTE>& data)
{
    DWORD size = 0;
    // The first call only measures: with no buffer it fails and sets size to the bytes needed, so
    // a size of zero means this class cannot be read at all.
    GetTokenInformation(token, kind, nullptr, 0, &size);
    if (size == 0) return false;
    data.resize(size);
    return GetTokenInformation(token, kind, data.data(), size, &size) != FALSE;
}

bool IsAdministratorsMember()
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                  0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    // A null token makes the check use the calling thread's effective token; a failed check counts
    // as "not a member".
    if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
    FreeSid(administrators);
    return member != FALSE;
}

}  // namespace

std::wstring ProcessAccountName()
{
    UniqueHandle token;
    std::vector<BYTE> user;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()) &&
        ReadTokenInformation(token.get(), TokenUser, user)) {
        // The SID points into the user buffer, so the buffer must stay alive while the SID is in
        // use.
        PSID sid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
        wchar_t name[256];
        wchar_t domain[256];
        DWORD nameLength = 256;
        DWORD domainLength = 256;
        SID_NAME_USE use;
        if (LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use))
            return domainLength != 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name);
    }
    // 257 characters is the longest user name plus its terminator.
    wchar_t name[257];
    DWORD length = 257;
    return GetUserNameW(name, &length) ? std::wstring(name) : std::wstring();
}

Elevation ProcessElevation()
{
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return Elevation::Unknown;
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    // When the token gives no elevation information, group membership stands in for it.
    if (GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof(elevation), &size))
        return elevation.TokenIsElevated ? Elevation::Elevated : Elevation::NotElevated;
    return IsAdministratorsMember() ? Elevation::Elevated : Elevation::NotElevated;
}
