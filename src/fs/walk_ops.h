#pragma once
// The attribute query of file_ops.h for walks over many entries that are expected to be missing
// now and then (already gone). The second attempt in the extended-length form is made only when it
// can reach what the plain form could not: for a path too long for the plain form. A path whose
// plain form names another entry goes to the extended form at once, as always.

#include <cstdint>
#include <string>

uint32_t GetAttributesInWalk(const std::wstring& path);
