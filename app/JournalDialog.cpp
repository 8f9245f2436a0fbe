#include "JournalDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DesignFont.h"

namespace tavrin {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString OperationText(JournalOperation operation)
{
    return Text(operation == JournalOperation::Read ? "Чтение" : "Запись");
}

// For a programming: "да" when it changed what the device on that port was last known to hold, "нет" when not.
QString DifferenceText(const JournalEntry& entry)
{
    if (!entry.differedFromDevice)
        return {};
    return Text(*entry.differedFromDevice ? "да" : "нет");
}

}  // namespace

JournalDialog::JournalDialog(const std::vector<JournalEntry>& entries, const QString& failure, QWidget* owner)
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
    for (const JournalEntry& entry : entries)
        new QTreeWidgetItem(list_,
            {QString::fromStdString(entry.time), OperationText(entry.operation), QString::fromStdString(entry.port),
                DifferenceText(entry)});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(list_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("JournalButtons");
    QPushButton* open = buttons->button(QDialogButtonBox::Open);
    open->setEnabled(false);
    layout->addWidget(buttons);

    connect(list_, &QTreeWidget::itemSelectionChanged, this,
        [this, open] { open->setEnabled(!list_->selectedItems().isEmpty()); });
    connect(list_, &QTreeWidget::itemActivated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::optional<std::size_t> JournalDialog::Chosen() const
{
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (result() != QDialog::Accepted || selected.isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(list_->indexOfTopLevelItem(selected.first()));
}

}  // namespace tavrin
