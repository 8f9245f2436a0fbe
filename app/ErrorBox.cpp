#include "ErrorBox.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "StorageError.h"

namespace tavrin {
namespace {

struct ConditionText {
    FileCondition condition;
    const char* text;
};

constexpr ConditionText kRussian[] = {
    {FileCondition::FileNotFound, "Файл не найден"},
    {FileCondition::PathNotFound, "Путь не найден"},
    {FileCondition::AccessDenied, "Нет доступа"},
    {FileCondition::DiskFull, "Диск заполнен"},
    {FileCondition::InvalidFileName, "Неверное имя файла"},
    {FileCondition::ReadBeyondEndOfFile, "Чтение за концом файла"},
    {FileCondition::NotARegularFile, "Не является файлом"},
    {FileCondition::NotAFolder, "Не является папкой"},
    {FileCondition::LinksLoop, "Символические ссылки образуют петлю"},
    {FileCondition::FileTooLarge, "Файл слишком велик"},
    {FileCondition::FileInUse, "Файл используется другой программой"},
    {FileCondition::TextNotInItsEncoding, "Текст файла не соответствует его кодировке"},
    {FileCondition::NoFieldsSection, "Нет раздела [Fields]"},
    {FileCondition::ProgramPathUnknown, "Система не сообщила путь к программе"},
};

QString ConditionInRussian(const StorageError& error)
{
    const QString detail = QString::fromStdString(error.Detail());
    if (error.Condition() == FileCondition::CharacterNotInCp1251)
        return QString::fromUtf8("Значение «%1» содержит символ, которого нет в кодировке Windows-1251").arg(detail);
    for (const ConditionText& c : kRussian)
        if (c.condition == error.Condition())
            return QString::fromUtf8(c.text);
    return QString::fromUtf8("Ошибка ввода-вывода (%1)").arg(detail);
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
    QPushButton* stay = box.addButton(QString::fromUtf8("Остаться"), QMessageBox::RejectRole);
    QPushButton* leave = box.addButton(QString::fromUtf8("Выйти без сохранения"), QMessageBox::DestructiveRole);
    box.setDefaultButton(stay);
    box.setEscapeButton(stay);
    box.exec();
    return box.clickedButton() == leave;
}

}  // namespace tavrin
