#pragma once
// Test support: raw registry and file access that bypasses the code under test, and a fixture that
// starts and ends every test with no product keys, no portable settings file and a fresh store.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/product_registry.h"

// The product key's path and a scratch key outside it that tests may use freely.
extern const wchar_t kProductPath[];
extern const wchar_t kScratchPath[];

using harness::KeyExists;
// True when the value exists; type and data receive it.
bool RawValue(HKEY root, const std::wstring& path, const std::wstring& name, DWORD& type,
              std::vector<BYTE>& data, REGSAM view = 0);
bool ValueExists(HKEY root, const std::wstring& path, const std::wstring& name, REGSAM view = 0);
// The value's text up to its first zero, or "<missing>".
std::wstring RawString(HKEY root, const std::wstring& path, const std::wstring& name, REGSAM view = 0);
void RawSetString(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& value,
                  REGSAM view = 0);
void RawDeleteTree(HKEY root, const std::wstring& path, REGSAM view = 0);

std::wstring BesideExecutable(const std::wstring& name);
// The user's roaming application-data folder.
std::wstring RoamingFolder();
std::string ReadBytes(const std::wstring& path);
void WriteBytes(const std::wstring& path, const std::string& bytes);
// UTF-16LE with its byte-order mark.
std::string Utf16File(const std::wstring& text);

class CleanSettingsTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Discards the process-wide store (saving what it holds, as at exit) and starts a new one that
    // loads on first use.
    void FreshStore();
    std::wstring IniPath() const { return BesideExecutable(L"Korvid.ini"); }

private:
    void RemoveEverything();
};
