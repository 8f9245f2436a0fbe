/*
 * Opens the journal only when a command wants it, records read and programmed images under the
 * port's UTF-8 name, and prints the journal's entries as aligned, numbered lines. A CommandJournal
 * built with the journal switched off holds nothing, so every Keep on it returns without touching
 * storage.
 */
#include "CommandJournal.h"

#include <iostream>

#include "AppPaths.h"
#include "PortNames.h"

namespace tavrin::cli {

// An invocation without a port leaves an empty name for the one-argument Keep.
CommandJournal::CommandJournal(const Invocation& invocation) : portName_(invocation.port.value_or(""))
{
    if (!invocation.noJournal && JournalSwitchedOn(SettingsPath()))
        journal_.emplace(CommandLineJournal());
}

void CommandJournal::Keep(const std::string& portName, JournalOperation operation, const ConfigImage& image)
{
    if (!journal_)
        return;
    // A failed write is only printed, and Keep returns nothing, so the read or programming that
    // called it keeps its outcome.
    if (const std::optional<StorageError> failure = journal_->Record(operation, PortNameUtf8(portName), image))
        std::cerr << "tavrin-cli: journal not written: " << failure->what() << std::endl;
}

Journal CommandLineJournal() { return Journal(JournalDirBeside(SettingsPath())); }

void WriteJournalList(const std::vector<JournalEntry>& entries, std::ostream& out)
{
    // Numbers are right-aligned to the digit count of the entry count: with 12 entries the width
    // is 2, so entry 3 prints as " 3".
    const std::size_t width = std::to_string(entries.size()).size();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& entry = entries[i];
        const std::string number = std::to_string(i + 1);
        const std::string operation = JournalOperationName(entry.operation);
        // The operation is padded to the length of "program", so "read" gets three spaces and the
        // port columns line up.
        out << std::string(width - number.size(), ' ') << number << "  " << entry.time << "  " << operation
            << std::string(std::string_view("program").size() - operation.size(), ' ') << "  " << entry.port << "  ";
        // differedFromDevice has three states: empty (no earlier image of the port), true or
        // false.
        if (entry.operation == JournalOperation::Program)
            out << (!entry.differedFromDevice          ? "nothing known of the device before it"
                           : *entry.differedFromDevice ? "differed from what the device held"
                                                       : "same as what the device held")
                << "  ";
        out << entry.path << '\n';
    }
}

}  // namespace tavrin::cli
