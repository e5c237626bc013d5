#pragma once
// What an uninstall would do on this machine now, told item by item and changing nothing: the
// archive types given back (with the owner each gets and the record it comes from), each registry
// value and key removed or written back, each installed file and folder deleted, each list entry
// refused and why, the files in the install folder that stay, and the exit code the uninstall
// would end with as far as it can be known. The decisions are the uninstall's own (the give-back
// plan, the list's reading and judging, the registration rows): only the acting is left out.
//
// Every item is one line "<what>: <item>[ = <data>][; <note>]", a registry item written
// "<root>\<key> > <value name>" ("(default)" for a key's unnamed value), so that tools and people
// can read it alike.

#include <string>
#include <vector>

struct UninstallPreview {
    std::vector<std::wstring> lines;
    // The exit code the uninstall would end with: what a file held now (3010), a list that is gone
    // while other files are there (1603) or one that cannot be read (2) make it. A file that neither
    // goes nor can wait for the restart is known only when the uninstall tries it.
    int exitCode = 0;
};

// Reads only: no registry value, file or settings file is written.
UninstallPreview PreviewUninstall();
