#pragma once
// Paths written into a batch script for the command interpreter. The interpreter reads a batch file
// in the OEM code page of its console while the script is written in the ANSI code page, and it
// expands every "%", so a path goes in only in a form that is read back as exactly that path.

#include <string>

// The path as script bytes when the interpreter reads them back as exactly the path: converted to
// the ANSI code page without best-fit mapping and without a lost character, the bytes meaning the
// same in the OEM code page, and every "%" doubled. False otherwise.
bool ExactScriptPath(const std::wstring& path, std::string& bytes);

// The path as it stands, else its short form, when either is exact and has no component ending in
// a space or a dot; false when neither is (the script then leaves out whatever would name that
// path).
bool ScriptPath(const std::wstring& path, std::string& bytes);
