// The parts of the C++ runtime that Uninstall.exe replaces with smaller ones of its own. Nothing in
// the program throws or catches, so the runtime's throwing helpers and allocation functions would
// only bring in the exception machinery (unwinder, personality routine, exception classes with
// their strings) for a path that ends the process anyway. Here that path ends it at once. Tests
// and benchmarks do not link this file and keep the runtime's own versions.
//
// It also holds the hook through which the program's delayed system libraries (those that not every
// run needs; see the build settings) are loaded: by full path from the system folder.

#include <windows.h>

#include <delayimp.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "fs/system_library.h"

// The runtime's own handler for an unhandled exception prints the exception's demangled type on a
// console this GUI program does not have; its demangler alone is a tenth of the program.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

// The standard library's checks (a length beyond max_size, an index out of range, a call of an
// empty function object) still stop the program; they no longer build an exception first.
namespace std {
[[noreturn]] void __throw_bad_exception() { std::abort(); }
[[noreturn]] void __throw_bad_alloc() { std::abort(); }
[[noreturn]] void __throw_bad_array_new_length() { std::abort(); }
[[noreturn]] void __throw_bad_cast() { std::abort(); }
[[noreturn]] void __throw_bad_typeid() { std::abort(); }
[[noreturn]] void __throw_logic_error(const char*) { std::abort(); }
[[noreturn]] void __throw_domain_error(const char*) { std::abort(); }
[[noreturn]] void __throw_invalid_argument(const char*) { std::abort(); }
[[noreturn]] void __throw_length_error(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range(const char*) { std::abort(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }
[[noreturn]] void __throw_runtime_error(const char*) { std::abort(); }
[[noreturn]] void __throw_range_error(const char*) { std::abort(); }
[[noreturn]] void __throw_overflow_error(const char*) { std::abort(); }
[[noreturn]] void __throw_underflow_error(const char*) { std::abort(); }
[[noreturn]] void __throw_bad_function_call() { std::abort(); }
}  // namespace std

// Memory running out where the program cannot go on ends it, as an unhandled bad_alloc did. Code
// that can do without (the language file) asks with std::nothrow and gets a null pointer.
namespace {
// A size beyond the largest object (the compiler's result for an element count whose size
// overflowed) is refused before the allocator sees it.
void* AllocateOrNull(std::size_t size) noexcept
{
    if (size > static_cast<std::size_t>(PTRDIFF_MAX)) return nullptr;
    return std::malloc(size != 0 ? size : 1);
}

void* AllocateOrEnd(std::size_t size)
{
    void* memory = AllocateOrNull(size);
    if (memory == nullptr) std::abort();
    return memory;
}
}  // namespace

void* operator new(std::size_t size) { return AllocateOrEnd(size); }
void* operator new[](std::size_t size) { return AllocateOrEnd(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateOrNull(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

// Called by the runtime's delay-load helper before it loads a delayed library. The helper would load
// it by bare name through the search order; the module returned here, loaded by full path from the
// system folder, takes its place. A null result lets the helper try by name (the delayed libraries
// are all known system libraries, which no other folder can supply) or raise the error that ends
// the process.
namespace {
FARPROC WINAPI LoadDelayedLibrary(unsigned notification, PDelayLoadInfo info)
{
    if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr) return nullptr;
    std::wstring name;
    for (const char* letter = info->szDll; *letter != '\0'; ++letter) name += static_cast<wchar_t>(*letter);
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(LoadSystemLibrary(name)));
}
}  // namespace

PfnDliHook __pfnDliNotifyHook2 = LoadDelayedLibrary;
