#pragma once
// One setting of the portable settings file: an exact, case-sensitive name and its text.

#include <string_view>

// How a value is written back: Plain bare (numbers), Quoted between double quotes (strings),
// Binary after "bin:" (kept as the archiver wrote it; never created here).
enum class IniValueKind : unsigned char { Plain = 0, Quoted = 1, Binary = 2 };

// The texts belong to the list that holds the entry and stay valid until that list changes.
struct IniEntry {
    std::wstring_view name;
    std::wstring_view value;
    IniValueKind kind = IniValueKind::Plain;
};
