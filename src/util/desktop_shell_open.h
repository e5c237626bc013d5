#pragma once
// Opening a file or address through the shell of the signed-in user's desktop. What the desktop's
// shell starts runs as that user, with the user's rights: not elevated, and not as another account
// that elevated this process. Needs COM initialised on the calling thread.

#include <string>

// Hands the file (a program, a document or an address) to the desktop's shell to open with its
// default verb, started in the folder (none when empty). True when the desktop's shell took it;
// false when the system offers no such shell (none running, as for the system account, or one that
// cannot be reached), and the caller then opens the file itself. Whether the file then opens is
// the shell's business: it reports nothing back.
bool OpenThroughDesktopShell(const std::wstring& file, const std::wstring& folder);
