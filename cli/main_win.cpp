#include <windows.h>

#include <string>
#include <vector>

#include "Cli.h"
#include "WideText_win.h"

// The arguments come in UTF-16, so any file name can be given; the program
// works in UTF-8 (a console gets its output back in UTF-16: StandardStreams).
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> utf8;
    for (int i = 0; i < argc; ++i)
        utf8.push_back(tavrin::Narrow(argv[i]));
    std::vector<char*> pointers;
    for (std::string& arg : utf8)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    return tavrin::cli::RunCli(argc, pointers.data());
}
