#pragma once
// Turns a message id into the text the user sees: from the language file, else the language
// module's string table, else the program's own.

#include <cstddef>
#include <cstdint>

// Fills the buffer (cut to capacity - 1 characters) and returns it; empty when no source has the id.
wchar_t* LoadMessageText(uint32_t id, wchar_t* buffer, size_t capacity);

// The text of the id (empty when no source has it). The pointer stays valid, and the text
// unchanged, until the process exits; the same id always yields the same pointer.
const wchar_t* GetMessageText(uint32_t id);
