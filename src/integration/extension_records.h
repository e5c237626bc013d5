#pragma once
// What setup remembers about each extension it takes over: whether the extension's key existed,
// its previous class with that value's registry type, and its previous New-menu entry. The classes
// root it describes is the machine's, and the types may be given back by any account (another
// administrator, a deployment tool running as SYSTEM, a user whose profile was reset), so the
// record is kept twice: for the machine, in the registry under
// HKLM\Software\Korvid\Setup\<extension>, and for the user, under the user's product key
// "Setup\<extension>", which is all that installations made before the machine's record have.
// While a portable settings file lies in the program's folder (read by every account's run), the
// file holds the one record, under the user's name, and the registry is not used. A settings file
// in the user's roaming folder holds the user's record; the machine's is in the registry all the
// same.
//
// Also: carrying the user's registry records into a portable settings file that takes over.

#include <windows.h>

#include <string>

struct ExtensionRecord {
    bool existed = true;  // "Exist": whether the extension's key existed
    std::wstring className;  // "Type": its previous default value
    DWORD kind = REG_SZ;  // "TypeKind": that value's registry type; REG_NONE when it had none
    bool hasTemplate = false;  // whether "ShellNew" was recorded
    std::wstring newFileTemplate;  // "ShellNew": the previous entry as text
    const wchar_t* source = nullptr;  // where it was read from, for the run's log; null: no record
};

// Whether records are kept for the machine in the registry: always, but with a settings file in
// the program's folder.
bool MachineRecordsKept();

// The machine's record when there is one, else the user's. False when there is neither: the
// record then holds the defaults (the key existed, an empty class of type REG_SZ, no entry).
bool ReadExtensionRecord(const std::wstring& extension, ExtensionRecord& record);

// Writes the record for the machine and for the user. True only when the machine's record was
// written whole, since only that one every account's run finds; a machine's record written in
// part is taken out again. With a settings file in use the record is in the file's entries only:
// it is kept once the file is saved, which is the caller's to see to.
bool WriteExtensionRecord(const std::wstring& extension, const ExtensionRecord& record);

// For an extension found ours already: nothing is recorded about it (its owner now is ourselves),
// but a user's record that an older installation left is kept for the machine as well when the
// machine has none.
void KeepExtensionRecordForMachine(const std::wstring& extension);

// Every machine's record, and the machine's product key when nothing else is left in it.
void DeleteMachineExtensionRecords();

// While the settings file is in use, adds to it every value of the machine's and then the user's
// registry keys "Setup\.<ext>" that the file does not hold yet (as the user's record), except the
// user's choice "Set", which the new file decides. Strings stay strings and numbers numbers; the registry keeps its copies. Each key
// is carried under the spelling the records are looked up by (".ZIP" as ".zip").
void CarryExtensionRecordsIntoSettingsFile();
