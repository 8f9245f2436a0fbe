#include "ErrorBox.h"

#include <QMessageBox>

namespace tavrin {

void ShowErrorBox(QWidget* owner, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), message, QMessageBox::Ok, owner);
    box.setObjectName("ErrorBox");
    box.exec();
}

}  // namespace tavrin
