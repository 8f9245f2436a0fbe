/*
 * Turns exceptions into Russian text and shows the application's modal boxes. ErrorText recognises
 * a StorageError by dynamic cast and words its condition, then adds the path in native separators;
 * any other exception gives its what() text. ShowErrorBox and AskToLeaveUnsaved each run a
 * QMessageBox on the stack with exec, so both return only once the user closes the box.
 */
#include "ErrorBox.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "StorageError.h"

namespace tavrin {
namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

QString ConditionInRussian(const StorageError& error)
{
    // The detail is read once for the two cases that quote it: a value outside Windows-1251 and
    // the generic input/output error.
    const QString detail = QString::fromStdString(error.Detail());
    switch (error.Condition()) {
    case FileCondition::FileNotFound:
        return Text("Файл не найден");
    case FileCondition::PathNotFound:
        return Text("Путь не найден");
    case FileCondition::AccessDenied:
        return Text("Нет доступа");
    case FileCondition::DiskFull:
        return Text("Диск заполнен");
    case FileCondition::InvalidFileName:
        return Text("Неверное имя файла");
    case FileCondition::ReadBeyondEndOfFile:
        return Text("Чтение за концом файла");
    case FileCondition::NotARegularFile:
        return Text("Не является файлом");
    case FileCondition::NotAFolder:
        return Text("Не является папкой");
    case FileCondition::LinksLoop:
        return Text("Символические ссылки образуют петлю");
    case FileCondition::FileTooLarge:
        return Text("Файл слишком велик");
    case FileCondition::FileInUse:
        return Text("Файл используется другой программой");
    case FileCondition::TextNotInItsEncoding:
        return Text("Текст файла не соответствует его кодировке");
    case FileCondition::CharacterNotInCp1251:
        return Text("Значение «%1» содержит символ, которого нет в кодировке Windows-1251").arg(detail);
    case FileCondition::NoFieldsSection:
        return Text("Нет раздела [Fields]");
    case FileCondition::ProgramPathUnknown:
        return Text("Система не сообщила путь к программе");
    // Other breaks out to the generic text below, which is also what a condition value outside the
    // enumerators reaches.
    case FileCondition::Other:
        break;
    }
    return Text("Ошибка ввода-вывода (%1)").arg(detail);
}

}  // namespace

QString ErrorText(const std::exception& error)
{
    if (const auto* file = dynamic_cast<const StorageError*>(&error))
        return ConditionInRussian(*file) + QStringLiteral(": ") +
            QDir::toNativeSeparators(QString::fromStdString(file->Path()));
    return QString::fromUtf8(error.what());
}

void ShowErrorBox(QWidget* owner, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle), message, QMessageBox::Ok, owner);
    box.setObjectName("ErrorBox");
    box.exec();
}

bool AskToLeaveUnsaved(QWidget* owner, const QString& failure)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kApplicationTitle),
        QString::fromUtf8("Конфигурация не сохранена."), QMessageBox::NoButton, owner);
    box.setObjectName("UnsavedExitBox");
    box.setInformativeText(failure + QString::fromUtf8("\n\nОстаньтесь, чтобы сохранить её в файл конфигурации "
                                                       "(«Файл» → «Сохранить файл конфигурации»), или выйдите без "
                                                       "сохранения."));
    // The stay button has RejectRole and is both the default and the escape button, so Enter and
    // Esc press it; clickedButton then is not leave and the answer is false.
    QPushButton* stay = box.addButton(QString::fromUtf8("Остаться"), QMessageBox::RejectRole);
    QPushButton* leave = box.addButton(QString::fromUtf8("Выйти без сохранения"), QMessageBox::DestructiveRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == leave;
}

}  // namespace tavrin
