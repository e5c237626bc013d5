#pragma once
// Names for temporary files that no entry uses yet.

#include <string>

// Tries base + process id + "." + number + extension for 1000 numbers counted up from a start taken
// from the clock; the first free name replaces base. False (base unchanged) when all are taken.
bool MakeUniqueTempName(std::wstring& base, const std::wstring& extension);
