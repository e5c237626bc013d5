#pragma once
// Test helper: a registry key (created when missing) whose access list refuses setting values and
// creating subkeys to everyone, as for a process without administrative rights; the key's own
// list is put back when the helper goes out of scope.

#include <windows.h>

#include <string>
#include <vector>

#include "util/unique_resource.h"

namespace harness {

class RefusedKey {
public:
    RefusedKey(HKEY root, const std::wstring& path);
    ~RefusedKey();
    RefusedKey(const RefusedKey&) = delete;
    RefusedKey& operator=(const RefusedKey&) = delete;

    bool refused() const { return refused_; }

private:
    UniqueHkey key_;
    std::vector<BYTE> saved_;
    bool refused_ = false;
};

}  // namespace harness
