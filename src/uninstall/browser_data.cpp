#include "uninstall/browser_data.h"

#include "fs/file_ops.h"
#include "fs/folder_tree.h"
#include "fs/path.h"
#include "settings/temp_folder.h"

void RemoveBrowserDataFolder()
{
    std::wstring folder = JoinPath(GetTemporaryFolder(), L"Korvid.exe.WebView2");
    // The tree deletion itself leaves anything but a real folder alone.
    if (PathExists(folder)) DeleteFolderTree(folder);
}
