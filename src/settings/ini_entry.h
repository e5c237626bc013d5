#pragma once
// One setting of the portable settings file: an exact, case-sensitive name and its text.

#include <string>

// How a value is written back: Plain bare (numbers), Quoted between double quotes (strings),
// Binary after "bin:" (kept as the archiver wrote it; never created here).
enum class IniValueKind { Plain = 0, Quoted = 1, Binary = 2 };

struct IniEntry {
    std::wstring name;
    std::wstring value;
    IniValueKind kind = IniValueKind::Plain;
};
