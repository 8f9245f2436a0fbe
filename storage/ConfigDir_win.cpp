/*
 * Configuration files live in the folder that ExecutableDir() returns.
 */
#include "AppPaths.h"

namespace tavrin {

std::string ConfigDir() { return ExecutableDir(); }

}  // namespace tavrin
