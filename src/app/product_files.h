#pragma once
// What of the installed product is in the tool's folder. A setup compares what it found at its start
// with what is there once it holds the run lock: a run it waited for may have been an uninstall, and
// registrations made then would point at files that are gone, with no tool left to take them back.

struct ProductFiles {
    bool tool = false;      // the running program's own file
    bool archiver = false;  // Korvid.exe
    bool list = false;      // Uninstall.lst

    // Nothing that was there in the earlier record is missing from this one.
    bool KeepsAllOf(const ProductFiles& earlier) const;
};

ProductFiles FindProductFiles();
