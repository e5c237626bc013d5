#pragma once
// The fixed pairing of language-file keys with message ids ("s:" rows) and with dialog control ids
// ("$DIALOG:" rows; SIZE and CAPTION carry id 0).

#include <cstddef>
#include <cstdint>

struct MessageKeyRow {
    uint32_t id;
    const char* key;
};

const size_t kMessageKeyTableSize = 115;

extern const MessageKeyRow kMessageKeyTable[kMessageKeyTableSize];
