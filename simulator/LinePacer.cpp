/*
 * Each byte comes due one byte time after the later of its ready time and the previous byte's
 * slot, separately for each direction: two bytes read together come due 520.8 and 1041.6 us later.
 */
#include "LinePacer.h"

#include <algorithm>

namespace tavrin::sim {

LinePacer::Clock::time_point LinePacer::Received(Clock::time_point readAt)
{
    if (!paced_)
        return readAt;
    inboundFree_ = std::max(inboundFree_, readAt) + kByteTime;
    return inboundFree_;
}

LinePacer::Clock::time_point LinePacer::NextSendDue(Clock::time_point notBefore)
{
    if (!paced_)
        return notBefore;
    outboundFree_ = std::max(outboundFree_, notBefore) + kByteTime;
    return outboundFree_;
}

void LinePacer::Restart() { outboundFree_ = Clock::now(); }

}  // namespace tavrin::sim
