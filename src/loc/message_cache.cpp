#include "loc/message_cache.h"

#include <cstdlib>
#include <vector>

#include "loc/message_lookup.h"

const wchar_t* MessageCache::Get(uint32_t id)
{
    if (tornDown_) {
        ringCounter_ = (ringCounter_ + 1) % kRingSize;
        return LoadMessageText(id, ring_[ringCounter_], kRingTextCapacity);
    }
    auto found = texts_.find(id);
    if (found == texts_.end()) {
        std::vector<wchar_t> buffer(kLoadCapacity);
        // Map nodes never move, so the text's address lasts as long as its entry.
        found = texts_.emplace(id, LoadMessageText(id, buffer.data(), buffer.size())).first;
    }
    return found->second.c_str();
}

void MessageCache::TearDown()
{
    tornDown_ = true;
    texts_.clear();
}

namespace {

void TearDownProcessCache() { GetMessageCache().TearDown(); }

}  // namespace

MessageCache& GetMessageCache()
{
    // Never deleted: code that runs after the teardown still reaches the ring.
    static MessageCache* const cache = [] {
        MessageCache* created = new MessageCache();
        std::atexit(TearDownProcessCache);
        return created;
    }();
    return *cache;
}
