/*
 * Holds the run's one SessionState, made on the first call.
 */
#include "shared/session_state.h"

namespace rz {

SessionState &Session()
{
    static SessionState state;
    return state;
}

} // namespace rz
