/*
 * Prints "interrupted" only for the first caller that sets the flag.
 */
#include "StopSignal.h"

#include <atomic>
#include <iostream>

namespace tavrin {

void SayInterrupted()
{
    static std::atomic_flag said;
    if (!said.test_and_set())
        std::cerr << "interrupted" << std::endl;
}

}  // namespace tavrin
