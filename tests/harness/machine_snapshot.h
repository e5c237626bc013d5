#pragma once
// A sorted, comparable record of what setup and the uninstaller may change on a machine: the user's
// registry, the machine's software keys (both views; the classes root lives there), the renames
// pending for the next restart, and chosen folders. Compared item by item, it says what a run left.

#include <map>
#include <string>
#include <vector>

namespace harness {

// Item identity -> what it holds. Identities: a key "HKLM\Software\Classes\.zip", a value
// "HKLM\Software\Classes\.zip > (default)", a folder or file "C:\Program Files\Korvid\Korvid.exe".
using Snapshot = std::map<std::wstring, std::wstring>;

struct SnapshotScope {
    std::vector<std::wstring> trees;      // folders taken with everything below them
    std::vector<std::wstring> topLevels;  // folders taken with their own entries only
};

// The install folder, the desktops, the start menus, the temporary folder and the user's roaming
// product folder. The user's desktop only at its top: Wine links it to the host's home folder.
SnapshotScope DefaultSnapshotScope(const std::wstring& installFolder);

Snapshot TakeSnapshot(const SnapshotScope& scope);

// One line per item, identity and contents separated by a tab, sorted.
std::string SnapshotText(const Snapshot& snapshot);
Snapshot ParseSnapshot(const std::string& text);

// The differences, one line each: "+ " added, "- " removed, "~ " changed. A key or folder that came
// or went as a whole is one line, with the number of items below it.
std::vector<std::wstring> CompareSnapshots(const Snapshot& before, const Snapshot& after);

// True when the item changes on its own in a prefix where nothing runs (Wine's own bookkeeping).
bool IsVolatileItem(const std::wstring& identity);

// Differences as one text for a test's failure message or a report: "0 differences" or the lines.
std::wstring DifferencesText(const std::vector<std::wstring>& differences);

std::string ToUtf8(const std::wstring& text);
std::wstring FromUtf8(const std::string& text);

}  // namespace harness
