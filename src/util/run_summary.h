#pragma once
// Counts of what a run changed, for the closing lines of its log.

enum class SummaryItem {
    TypeGivenBack,    // an archive type given back to its previous owner
    GiveBackFailed,   // an archive type whose give-back could not be written
    FileDeleted,      // an installed file deleted now
    FileParked,       // an installed file in use, deleted at the next restart
    FileLeft,         // an installed file that stays
};

void CountInSummary(SummaryItem item);
unsigned long SummaryCount(SummaryItem item);
