#pragma once
// The calling thread's membership of COM for the life of the object. A thread that is already a
// member keeps the apartment it has; the object then only balances its own successful join.

#include <objbase.h>

class ScopedComApartment {
public:
    // model: COINIT_APARTMENTTHREADED or COINIT_MULTITHREADED.
    explicit ScopedComApartment(DWORD model) noexcept : joined_(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    ~ScopedComApartment()
    {
        if (joined_) CoUninitialize();
    }
    ScopedComApartment(const ScopedComApartment&) = delete;
    ScopedComApartment& operator=(const ScopedComApartment&) = delete;

private:
    bool joined_;
};
