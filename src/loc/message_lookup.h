#pragma once
// Turns a message id into the text the user sees.

#include <cstdint>

// The text of the id (empty when no source has it). The pointer stays valid, and the text
// unchanged, until the process exits; the same id always yields the same pointer.
const wchar_t* GetMessageText(uint32_t id);
