#pragma once
// Every message text produced during the run, kept so that callers may hold the pointers until the
// process exits; during exit, texts come from a small ring of buffers instead.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class MessageCache {
public:
    // In service: the same pointer for the same id, the text never changing. Torn down: a ring
    // buffer, valid until eight further requests.
    const wchar_t* Get(uint32_t id);
    // Switches to the ring for good and releases the cached texts.
    void TearDown();

private:
    static const size_t kRingSize = 8;
    static const size_t kRingTextCapacity = 1024;
    static const size_t kLoadCapacity = 2048;

    std::unordered_map<uint32_t, std::wstring> texts_;
    bool tornDown_ = false;
    wchar_t ring_[kRingSize][kRingTextCapacity] = {};
    size_t ringCounter_ = 0;
};

// The process-wide cache, created on first use; its teardown runs at process exit, after which the
// object stays usable.
MessageCache& GetMessageCache();
