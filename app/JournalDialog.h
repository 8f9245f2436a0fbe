#pragma once
// "Журнал": the journal's entries, newest first, one a row (date, operation,
// port, and for a programming whether it changed what the device held);
// the entry chosen is opened as a configuration file is.

#include <optional>
#include <vector>

#include <QDialog>

#include "Journal.h"

class QTreeWidget;

namespace tavrin {

class JournalDialog : public QDialog {
    Q_OBJECT
public:
    // failure: the journal's failure to write, said above the list; empty for none.
    JournalDialog(const std::vector<JournalEntry>& entries, const QString& failure, QWidget* owner);

    // The row chosen with "Открыть" or a double click, as an index into entries.
    std::optional<std::size_t> Chosen() const;

private:
    QTreeWidget* list_;
};

}  // namespace tavrin
