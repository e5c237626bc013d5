#pragma once
// The message key table searched by section and id, so that a message id finds its "s:" key and
// never a dialog control that happens to carry the same number.

#include <cstddef>
#include <cstdint>

const size_t kMessageKeyCapacity = 80;

// Copies the language-file key of the message id into the buffer (kMessageKeyCapacity bytes).
// False at once while the language table is empty, and for ids without an "s:" row.
bool FindMessageKey(uint32_t id, char* key);
