#include "settings/setup_source.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "settings/product_key.h"
#include "settings/settings_store.h"
#include "util/environment.h"
#include "util/registry_text.h"

namespace {

enum class SourceCopy { Copied, NotCopied, SourceMissing };

// The "AppData" path setting under the user's product key in the registry; empty when there is none.
std::wstring ConfiguredDataFolder()
{
    std::wstring configured;
    ReadRegistryText(HKEY_CURRENT_USER, (std::wstring(kProductKey) + L"\\Paths").c_str(), L"AppData", SIZE_MAX,
                     configured);
    return configured;
}

SourceCopy CopyIntoCurrentFolder(const std::wstring& name)
{
    if (PathExists(JoinPath(DataFolder(ConfiguredDataFolder()), name))) return SourceCopy::NotCopied;
    std::wstring source;
    if (!ReadEnvironmentVariable(L"sfxname", source)) return SourceCopy::NotCopied;
    ReplaceNamePart(source, name);
    if (!PathExists(source)) return SourceCopy::SourceMissing;
    // An existing file is never overwritten.
    if (CopyFileW(source.c_str(), name.c_str(), TRUE)) return SourceCopy::Copied;
    if (GetLastError() == ERROR_FILE_EXISTS) return SourceCopy::NotCopied;
    std::wstring longSource;
    std::wstring longTarget;
    if (ToExtendedLengthPath(source, longSource) && ToExtendedLengthPath(name, longTarget) &&
        CopyFileW(longSource.c_str(), longTarget.c_str(), TRUE)) {
        return SourceCopy::Copied;
    }
    return SourceCopy::NotCopied;
}

}  // namespace

bool CopySetupSourceFiles()
{
    if (CopyIntoCurrentFolder(L"korvid.ini") != SourceCopy::Copied) return false;
    // A store that looked before the copy found no file and would keep serving the registry.
    if (!GetSettingsStore().IsPortable()) ReplaceSettingsStore(nullptr);
    return true;
}

bool CopyFromSetupSource(const std::wstring& name)
{
    return CopyIntoCurrentFolder(name) != SourceCopy::SourceMissing;
}
