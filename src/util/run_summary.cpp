/*
 * Keeps a process-wide count per SummaryItem, in an array indexed by the enumerator's value.
 */
#include "util/run_summary.h"

namespace {

unsigned long g_counts[5] = {};

}  // namespace

void CountInSummary(SummaryItem item)
{
    ++g_counts[static_cast<int>(item)];
}

unsigned long SummaryCount(SummaryItem item)
{
    return g_counts[static_cast<int>(item)];
}
