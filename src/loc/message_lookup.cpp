/*
 * Fills a buffer with a message's text, trying the language file's "s:" key first, then the
 * language module's string table, then the program's own. GetMessageText hands each id to the
 * process-wide cache.
 */
#include "loc/message_lookup.h"

#include <windows.h>

#include "loc/language_module.h"
#include "loc/language_table.h"
#include "loc/message_cache.h"
#include "loc/message_key_order.h"

namespace {

int LoadStringInto(HMODULE module, uint32_t id, wchar_t* buffer, size_t capacity)
{
    buffer[0] = 0;
    int length = LoadStringW(module, id, buffer, static_cast<int>(capacity));
    if (length <= 0) buffer[0] = 0;
    return length;
}

}  // namespace

wchar_t* LoadMessageText(uint32_t id, wchar_t* buffer, size_t capacity)
{
    if (capacity == 0) return buffer;
    buffer[0] = 0;
    char key[kMessageKeyCapacity];
    if (FindMessageKey(id, key) && GetLanguageTable().FindText(key, buffer, capacity)) return buffer;
    // The program's own module is tried only when the language module yields zero or a negative
    // length.
    if (LoadStringInto(LanguageModule(), id, buffer, capacity) <= 0) LoadStringInto(OwnModule(), id, buffer, capacity);
    return buffer;
}

const wchar_t* GetMessageText(uint32_t id) { return GetMessageCache().Get(id); }
