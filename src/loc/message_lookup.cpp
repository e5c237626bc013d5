#include "loc/message_lookup.h"

#include <windows.h>

#include <map>
#include <string>

namespace {

std::wstring LoadOwnString(uint32_t id)
{
    wchar_t buffer[2048];
    int length = LoadStringW(GetModuleHandleW(nullptr), id, buffer, 2048);
    return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace

const wchar_t* GetMessageText(uint32_t id)
{
    // Node-based, so a text once inserted never moves.
    static std::map<uint32_t, std::wstring> cache;
    auto found = cache.find(id);
    if (found == cache.end()) found = cache.emplace(id, LoadOwnString(id)).first;
    return found->second.c_str();
}
