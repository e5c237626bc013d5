#pragma once
// The self-deleting script's text and the environment through which it learns its paths. The text
// names no path: the interpreter reads a batch file in the console's code page, drops the space or
// dot that ends a component, and reads "%", "!" and "^" in paths as its own syntax. Each path is
// handed over in an environment variable instead, which the interpreter expands in UTF-16 and,
// quoted and without delayed expansion, takes literally. Only "%" is not safe in a value: some
// interpreters (Wine's) expand the value again, where "a%b" becomes "ab".

#include <string>

// The variables the script reads. The paths to delete are in extended-length form, so that they
// name exactly their entries.
extern const wchar_t kScriptToolVariable[];          // the tool's file
extern const wchar_t kScriptToolStartVariable[];     // a form of the tool's path that starts it; may be unset
extern const wchar_t kScriptLanguageFileVariable[];  // the language file beside the tool
extern const wchar_t kScriptInstallFolderVariable[]; // the install folder
extern const wchar_t kScriptFileVariable[];          // the script itself
extern const wchar_t kScriptFolderVariable[];        // the script's own folder

// The script's text: 7-bit, lines ending in CR LF; without the "warning" line when silent. It starts
// the tool with "wait", deletes it (up to five times), starts it with "warning" when it is still
// there, deletes the language file, removes the install folder, and deletes itself.
std::string SelfDeleteScriptText(bool silent);

// The name the tool's file takes when it is moved into the script's own folder.
extern const wchar_t kMovedToolName[];

// The script for a tool that was moved into the script's own folder: it names no path at all, only
// its own folder ("%~dp0"). It starts the moved tool with "wait" (which pauses and ends, giving the
// uninstalling process time to end), deletes it, at most three rounds, and then deletes every file
// of its folder, itself included, whatever their attributes. 7-bit, lines ending in CR LF.
std::string PrivateFolderScriptText();

// The path, else its short form, when it holds no "%". False when neither does.
bool FormWithoutPercent(const std::wstring& path, std::wstring& out);

// The form of a path by which the interpreter can start the program, naming exactly it: the path
// itself, else its short form, when it holds no "%" and no component ends in a dot or a space.
// False when neither does.
bool StartablePath(const std::wstring& path, std::wstring& out);

// True when the text is safe on the interpreter's own command line inside quotes: no quote, no
// control character, and none of "%", "^", "!" that the command line would read as syntax.
bool IsPlainCommandLineText(const std::wstring& text);
