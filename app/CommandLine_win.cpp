#include "CommandLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace tavrin {

// argv holds a name in the ANSI code page, which lacks most scripts; Qt's own
// list comes from the wide command line whenever it can, so the entry whose
// ANSI form is this argument names the file in full. Named as the open dialog
// names its choice: in full, with forward slashes.
std::string CorePathOfArgument(const char* argument)
{
    QString name = QFile::decodeName(argument);
    for (const QString& wide : QCoreApplication::arguments()) {
        if (wide.toLocal8Bit() == argument) {
            name = wide;
            break;
        }
    }
    return QFileInfo(name).absoluteFilePath().toStdString();
}

}  // namespace tavrin
