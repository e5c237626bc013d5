/*
 * Keeps one process-wide record of the current resource module. LoadLanguageModule maps kbxlng.dll
 * as a data file or falls back to the own module, and FreeLanguageModule undoes only a successful
 * mapping. LanguageModule and OwnModule fall back to the executable's handle when nothing was set.
 * LoadLanguage reads the language table and sets the process layout.
 */
#include "loc/language_module.h"

#include <cstdlib>

#include "fs/path.h"
#include "loc/language_folder.h"
#include "loc/language_table.h"
#include "util/os_version.h"

namespace {

struct LanguageModuleState {
    HMODULE current = nullptr;
    HMODULE own = nullptr;
    bool loaded = false;
};

LanguageModuleState& State()
{
    static LanguageModuleState state;
    return state;
}

// The exclusive data-file form keeps others from changing the file while it is mapped; systems
// before Vista do not know it.
DWORD DataFileFlags()
{
    return GetOsVersionWord() >= 0x600 ? LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE : LOAD_LIBRARY_AS_DATAFILE;
}

void FreeAtExit() { FreeLanguageModule(); }

}  // namespace

void LoadLanguageModule(HMODULE ownModule)
{
    // The static initialiser registers the exit hook on the first call only.
    static const bool freedAtExit = std::atexit(FreeAtExit) == 0;
    (void)freedAtExit;

    // Releasing first keeps repeated calls from holding an earlier mapping.
    FreeLanguageModule();
    LanguageModuleState& state = State();
    state.own = ownModule;
    std::wstring path = ResolveLanguagePath(ExecutableSiblingPath(L"kbxlng.dll"));
    // Resources only: no code of the module ever runs.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, DataFileFlags());
    state.current = module != nullptr ? module : ownModule;
    // loaded tells whether current must be freed; the own module is never freed here.
    state.loaded = module != nullptr;
}

void FreeLanguageModule()
{
    LanguageModuleState& state = State();
    if (!state.loaded) return;
    FreeLibrary(state.current);
    state.current = state.own;
    state.loaded = false;
}

HMODULE OwnModule()
{
    HMODULE own = State().own;
    return own != nullptr ? own : GetModuleHandleW(nullptr);
}

HMODULE LanguageModule()
{
    HMODULE current = State().current;
    return current != nullptr ? current : OwnModule();
}

void LoadLanguage(const std::wstring& fileName)
{
    LanguageTable& table = GetLanguageTable();
    table.Load(ResolveLanguagePath(fileName));
    // The module can turn right-to-left on, never off.
    if (FindResourceW(LanguageModule(), L"RTL", RT_DIALOG) != nullptr) table.SetRightToLeft(true);
    // SetProcessDefaultLayout applies to windows created after it.
    if (table.IsRightToLeft()) SetProcessDefaultLayout(LAYOUT_RTL);
}

HICON LoadProgramIcon()
{
    HICON icon = LoadIconW(LanguageModule(), L"KBXICON");
    // The second lookup is skipped when both handles are the same module, since it would fail
    // again.
    if (icon == nullptr && LanguageModule() != OwnModule()) icon = LoadIconW(OwnModule(), L"KBXICON");
    return icon;
}
