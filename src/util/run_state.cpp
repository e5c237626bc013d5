/*
 * Hands out the single process-wide RunState, constructed on its first call.
 */
#include "util/run_state.h"

RunState& GetRunState()
{
    static RunState state;
    return state;
}
