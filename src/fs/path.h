#pragma once
// Text operations on Windows paths, and the queries that produce a path. Both \ and / separate when
// a path is taken apart; only \ is ever added.

#include <cstddef>
#include <string>

bool IsSeparator(wchar_t c);
bool HasDrivePrefix(const std::wstring& path);
bool IsAbsolutePath(const std::wstring& path);

// Index just after the last separator; with none, 2 after a drive prefix, else 0.
size_t NameOffset(const std::wstring& path);
std::wstring NamePart(const std::wstring& path);
void ReplaceNamePart(std::wstring& path, const std::wstring& name);
// Cuts the name and the separator before it; a drive root keeps its backslash.
void FolderOf(std::wstring& path);
void EnsureTrailingBackslash(std::wstring& path);
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
wchar_t LastChar(const std::wstring& path);
bool HasWildcards(const std::wstring& path);

// The longest path, in characters, that the system takes.
const size_t kLongestPath = 32767;

// The \\?\ (or \\?\UNC\) form used for the second attempt of every file-system call; false when
// there is none or it would be longer than kLongestPath.
bool ToExtendedLengthPath(const std::wstring& path, std::wstring& out);

// True for a full path that names a drive or share root (or a device), in any of its forms.
bool IsVolumeRoot(const std::wstring& fullPath);

std::wstring ExecutablePath();
std::wstring ExecutableSiblingPath(const std::wstring& name);
bool CurrentFolder(std::wstring& out);
bool SetCurrentFolder(const std::wstring& path);

// The product folder in the roaming application data; true when it exists.
bool RoamingDataFolder(std::wstring& out);
// Where the product keeps its per-user data: the configured folder (the product's "AppData"
// setting, empty when there is none), the roaming product folder, or the executable's folder, the
// first that exists.
std::wstring DataFolder(const std::wstring& configured);
