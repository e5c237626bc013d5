#pragma once
// An owning COM interface pointer: releases its interface once, on reset or destruction.

#include <objbase.h>

#include <utility>

template <typename T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ~ComPtr() { reset(); }

    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            p_ = std::exchange(other.p_, nullptr);
        }
        return *this;
    }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // For out-parameters of CoCreateInstance and QueryInterface; releases what is held first.
    T** put() noexcept
    {
        reset();
        return &p_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

    void reset() noexcept
    {
        if (p_) std::exchange(p_, nullptr)->Release();
    }

    // Asks the held object for another interface; the target is empty on failure.
    template <typename U>
    HRESULT As(REFIID iid, ComPtr<U>& target) const noexcept
    {
        if (!p_) {
            target.reset();
            return E_POINTER;
        }
        return p_->QueryInterface(iid, target.put_void());
    }

private:
    T* p_ = nullptr;
};
