#pragma once
// Keeps libraries in the current folder from being loaded in place of system libraries.

// Removes the current folder from the library search order; a system without the needed export is
// left as it is.
void HardenDllSearch();
