/*
 * Holds one folder for every dialog it prepares. Chosen records the folder of the chosen file, and
 * Prepare starts the dialog there, falling back to DocumentsFolder until a file is chosen.
 */
#include "DialogStartFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tavrin {

void DialogStartFolder::Prepare(QFileDialog* dialog, const QString& lastChoice) const
{
    const QString folder = lastFolder_.isEmpty() ? DocumentsFolder() : lastFolder_;
    dialog->setDirectory(folder);
    // A last choice that lies in another folder is not preselected.
    if (!lastChoice.isEmpty() && QFileInfo(lastChoice).absolutePath() == folder)
        dialog->selectFile(lastChoice);
}

void DialogStartFolder::Chosen(const QString& path) { lastFolder_ = QFileInfo(path).absolutePath(); }

QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace tavrin
