#pragma once
// The window's command line: Qt's own options ("-reverse", "-style NAME"),
// then the configuration file to open; "--" ends the options.

#include <optional>
#include <string>
#include <vector>

namespace tavrin {

class CommandLine {
public:
    // Before QApplication is made: argc is cut at the first "--", so that Qt,
    // which takes an argument such as "-reverse" for its own wherever it
    // stands, never sees the names after it.
    CommandLine(int& argc, char** argv);

    // Once QApplication has removed its options from argv[0..argc): the first
    // name that Qt left or that follows "--", as an absolute path in the
    // core's form (CorePathOfArgument); empty when no file is named.
    std::optional<std::string> FileToOpen(int argc, char** argv) const;

private:
    std::vector<const char*> afterOptions_;
};

// An argument as the core opens it, made absolute against the current
// folder: on POSIX the bytes as given, whatever their encoding (a name that
// is no UTF-8 opens too); on Windows in UTF-8, as the wide command line holds
// it when Qt's list of arguments has it, else as the ANSI code page does.
std::string CorePathOfArgument(const char* argument);

}  // namespace tavrin
