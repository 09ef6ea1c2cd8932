// How many processors this process may run on: those of its affinity mask
// where the system has one, so that a program confined to two cores counts
// two.
#pragma once

namespace quorvex {

int ProcessorsAvailable();

}  // namespace quorvex
