#include "fs/link_removal.h"

#include "fs/held_entries.h"
#include "fs/path.h"

bool DeleteLinkItself(const std::wstring& path)
{
    std::wstring folder = path;
    while (!folder.empty() && IsSeparator(folder.back())) folder.pop_back();
    const std::wstring name = NamePart(folder);
    FolderOf(folder);
    if (folder.empty()) folder = L".";
    HeldEntry parent;
    if (HoldFolderByPath(folder, parent) != ERROR_SUCCESS) return false;
    HeldEntry link;
    if (HoldEntryIn(parent, name, link) != ERROR_SUCCESS) return false;
    return DeleteHeldLink(link) == ERROR_SUCCESS;
}
