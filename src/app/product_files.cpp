/*
 * Records which product files sit beside the running tool, so that two such records can be
 * compared.
 */
#include "app/product_files.h"

#include "fs/file_ops.h"
#include "fs/install_list.h"
#include "fs/path.h"

bool ProductFiles::KeepsAllOf(const ProductFiles& earlier) const
{
    // Each part fails only when the earlier record had the file and this one lacks it.
    return (tool || !earlier.tool) && (archiver || !earlier.archiver) && (list || !earlier.list);
}

ProductFiles FindProductFiles()
{
    ProductFiles found;
    found.tool = PathExists(ExecutablePath());
    found.archiver = PathExists(ExecutableSiblingPath(L"Korvid.exe"));
    found.list = PathExists(ExecutableSiblingPath(kInstallListName));
    return found;
}
