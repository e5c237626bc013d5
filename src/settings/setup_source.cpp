#include "settings/setup_source.h"

#include <windows.h>

#include "fs/file_ops.h"
#include "fs/path.h"
#include "util/environment.h"

void CopySetupSourceFiles() { CopyFromSetupSource(L"korvid.ini"); }

bool CopyFromSetupSource(const std::wstring& name)
{
    if (PathExists(JoinPath(DataFolder(), name))) return true;
    std::wstring source;
    if (!ReadEnvironmentVariable(L"sfxname", source)) return true;
    ReplaceNamePart(source, name);
    if (!PathExists(source)) return false;
    // An existing file is never overwritten; the copy's own result does not matter.
    if (!CopyFileW(source.c_str(), name.c_str(), TRUE) && GetLastError() != ERROR_FILE_EXISTS) {
        std::wstring longSource;
        std::wstring longTarget;
        if (ToExtendedLengthPath(source, longSource) && ToExtendedLengthPath(name, longTarget)) {
            CopyFileW(longSource.c_str(), longTarget.c_str(), TRUE);
        }
    }
    return true;
}
