#pragma once

namespace tavrin::cli {

// Runs one command line of tavrin-cli and returns its exit status:
// 0 success, 1 a device or file failure, 2 a usage error.
int RunCli(int argc, char** argv);

}  // namespace tavrin::cli
