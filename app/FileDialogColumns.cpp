#include "FileDialogColumns.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QTreeView>

namespace tavrin {
namespace {

// The dialog's columns: name, size, type, date.
enum Column { kName, kSize, kType, kDate };

QString TypeOf(const QFileInfo& file)
{
    if (file.isDir())
        return QString::fromUtf8("Папка");
    const QString extension = file.suffix();
    if (extension.compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8("Файл конфигурации");
    if (extension.isEmpty())
        return QString::fromUtf8("Файл");
    return QString::fromUtf8("Файл «%1»").arg(extension.toUpper());
}

// As Windows lists files: whole kilobytes, rounded up, "1 КБ" for a configuration file.
QString SizeOf(qint64 bytes)
{
    return QLocale(QLocale::Russian, QLocale::Russia).toString((bytes + 1023) / 1024) + QString::fromUtf8(" КБ");
}

// Rewrites the texts of the size, type and date columns; sorting stays the file model's own.
class RussianColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == kName || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QFileInfo file = files->fileInfo(source);
        switch (index.column()) {
        case kSize:
            return file.isDir() ? QString() : SizeOf(files->size(source));
        case kType:
            return TypeOf(file);
        case kDate:
            return russian_.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    const QLocale russian_{QLocale::Russian, QLocale::Russia};
};

}  // namespace

void ShowFileColumnsInRussian(QFileDialog* dialog)
{
    dialog->setProxyModel(new RussianColumns(dialog));
    // The places on the left ("Компьютер", the home folder) show their names whole.
    if (QAbstractItemView* places = dialog->findChild<QListView*>(QStringLiteral("sidebar")))
        places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth());
    // The name takes the width that the others leave.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(kName, QHeaderView::Stretch);
        for (int column : {kSize, kType, kDate})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
}

}  // namespace tavrin
