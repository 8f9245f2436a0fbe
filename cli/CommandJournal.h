#pragma once
// tavrin-cli's journal: the images of its successful reads and programmings,
// kept beside settings.ini unless --no-journal or settings.ini switches it off,
// and the journal's list on the terminal.

#include <optional>
#include <ostream>
#include <vector>

#include "Invocation.h"
#include "Journal.h"

namespace tavrin::cli {

class CommandJournal {
public:
    // The journal of the command's port (invocation.port).
    explicit CommandJournal(const Invocation& invocation);

    // Keeps the image; a journal that cannot be written is said once on
    // standard error, and the command's outcome stands.
    void Keep(JournalOperation operation, const ConfigImage& image) { Keep(portName_, operation, image); }
    // The same for another port (a station's).
    void Keep(const std::string& portName, JournalOperation operation, const ConfigImage& image);

private:
    std::optional<Journal> journal_;  // empty when switched off
    std::string portName_;
};

// The journal beside settings.ini, switched on or not.
Journal CommandLineJournal();

// One line per entry, newest first, numbered from 1 as --show takes them:
// "2  2026-12-15 09:06:19  read     COM3  PATH"; a programming tells between
// port and path whether it differed from what the device held.
void WriteJournalList(const std::vector<JournalEntry>& entries, std::ostream& out);

}  // namespace tavrin::cli
