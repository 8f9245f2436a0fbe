/*
 * Builds a modal list of journal entries and reports which one the user opened. Rows are added in
 * the order of entries and nothing sorts them, so a row's index in the tree equals its entry's
 * index, which Chosen returns. The Open button follows the selection; activating a row, or
 * pressing Open, accepts the dialog.
 */
#include "JournalDialog.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DesignFont.h"

namespace tavrin {
namespace {

enum Column { kDateColumn, kOperationColumn, kPortColumn, kDifferenceColumn };

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// "2026-12-15 09:06:19" as the file dialogs write a date: "15.12.2026 09:06:19".
QString DateText(const std::string& time)
{
    const QString text = QString::fromStdString(time);
    // left(10) takes the ISO date; mid(10) keeps the rest unchanged, including the space before
    // the time.
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return QLocale(QLocale::Russian, QLocale::Russia).toString(date, QLocale::ShortFormat) + text.mid(10);
}

QString OperationText(JournalOperation operation)
{
    // Any operation other than Read is shown as a write.
    return Text(operation == JournalOperation::Read ? "Чтение" : "Запись");
}

// For a programming: "да" when it changed what the device on that port was last known to hold, "нет" when not.
QString DifferenceText(const JournalEntry& entry)
{
    // An entry without the flag leaves the column empty rather than showing "нет".
    if (!entry.differedFromDevice)
        return {};
    return Text(*entry.differedFromDevice ? "да" : "нет");
}

}  // namespace

JournalDialog::JournalDialog(const std::vector<JournalEntry>& entries, const std::map<std::string, QString>& portNames,
    const QString& failure, QWidget* owner)
    : QDialog(owner)
{
    setObjectName("JournalDialog");
    setWindowTitle(Text("Журнал"));
    setFont(DialogFont());
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);

    if (!failure.isEmpty()) {
        auto* said = new QLabel(Text("Журнал не записан: ") + failure, this);
        said->setObjectName("JournalFailure");
        said->setWordWrap(true);
        layout->addWidget(said);
    }

    list_ = new QTreeWidget(this);
    list_->setObjectName("JournalList");
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({Text("Дата"), Text("Операция"), Text("Порт"), Text("Изменила устройство")});
    for (const JournalEntry& entry : entries) {
        const auto named = portNames.find(entry.port);
        const QString port = named != portNames.end() ? named->second : QString::fromStdString(entry.port);
        auto* row = new QTreeWidgetItem(
            list_, {DateText(entry.time), OperationText(entry.operation), port, DifferenceText(entry)});
        // The tooltip keeps the full port name, since the column may elide its middle.
        row->setToolTip(kPortColumn, port);
    }
    // A long port name is shortened in its middle, so that every column stays in view.
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->header()->setStretchLastSection(false);
    // Every column fits its content except the port column, which takes the remaining width and is
    // the one that elides.
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(kPortColumn, QHeaderView::Stretch);
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("JournalButtons");
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    // Disabled until a row is selected; the selection handler below enables it.
    open->setEnabled(false);
    layout->addWidget(buttons);

    connect(list_, &QTreeWidget::itemSelectionChanged, this,
        [this, open] { open->setEnabled(!list_->selectedItems().isEmpty()); });
    // This comes after the connection, so selecting the first row here fires itemSelectionChanged
    // and enables Open whenever there is a row.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    // A double click or Enter on a row accepts the dialog just as Open does.
    connect(list_, &QTreeWidget::itemActivated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<std::size_t> JournalDialog::Chosen() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // A cancelled dialog yields nothing even while a row stays selected.
    if (result() != QDialog::Accepted || selected.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(list_->indexOfTopLevelItem(selected.first()));
}

}  // namespace tavrin
