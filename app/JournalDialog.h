#pragma once
// "Журнал": the journal's entries, newest first, one a row (date, operation,
// port, and for a programming whether it changed what the device held);
// the entry chosen is opened as a configuration file is.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "Journal.h"

class QTreeWidget;

namespace tavrin {

class JournalDialog : public QDialog {
    Q_OBJECT
public:
    // portNames: for a port as the entries' file names hold it, the name that
    // the port menu shows; a port not among them is shown as its file names
    // hold it. failure: the journal's failure to write, said above the list;
    // empty for none. The newest row is the current one, selected, so that
    // Enter opens it.
    JournalDialog(const std::vector<JournalEntry>& entries, const std::map<std::string, QString>& portNames,
        const QString& failure, QWidget* owner);

    // The row chosen with "Открыть", a double click or Enter, as an index into entries.
    std::optional<std::size_t> Chosen() const;

private:
    QTreeWidget* list_;
};

}  // namespace tavrin
