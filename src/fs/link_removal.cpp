/*
 * Holds the link and its folder, then deletes the link through that hold.
 */
#include "fs/link_removal.h"

#include "fs/held_entries.h"

bool DeleteLinkItself(const std::wstring& path)
{
    HeldEntry folder;
    HeldEntry link;
    return HoldAtPath(path, folder, link) == ERROR_SUCCESS && DeleteHeldLink(link) == ERROR_SUCCESS;
}
