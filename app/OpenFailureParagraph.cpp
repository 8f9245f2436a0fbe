#include "OpenFailureParagraph.h"

namespace tavrin {

namespace {

struct ReasonText {
    OpenFailureReason reason;
    const char* text;
    bool systemWords;  // our sentence names no cause: the system's own text follows it
};

// A held port's text takes the holder (": minicom, PID 1234") as %1, a denied
// port's the group that may open it.
constexpr ReasonText kRussian[] = {
    {OpenFailureReason::NotFound, "Порт не найден. Проверьте, что адаптер подключён, и выберите порт в меню «Порт».",
        false},
    {OpenFailureReason::PermissionDenied,
        "Нет доступа к порту. Пользователь должен входить в группу %1 "
        "(команда «sudo usermod -aG %1 $USER»), после чего нужно заново войти в систему.",
        false},
    {OpenFailureReason::HeldByAnotherProgram, "Порт занят другой программой%1. Закройте её и повторите попытку.",
        false},
    {OpenFailureReason::NotASerialDevice, "Это не последовательный порт.", false},
    {OpenFailureReason::SettingsRefused,
        "Порт не принял параметры связи: 19200 бит/с, 8 бит данных, без чётности, 1 стоповый бит.", false},
    {OpenFailureReason::SystemError, "Система не дала открыть порт.", true},
};

// A node whose group may not open it either.
constexpr char kOwnerOnly[] = "Нет доступа к порту. Открыть его может только владелец устройства.";

}  // namespace

QString OpenFailureParagraph(const OpenFailure& why)
{
    for (const ReasonText& entry : kRussian) {
        if (entry.reason != why.reason)
            continue;
        QString text = QString::fromUtf8(entry.text);
        if (why.reason == OpenFailureReason::HeldByAnotherProgram) {
            const std::string holder = why.Holder();
            text = text.arg(holder.empty() ? QString() : QString::fromStdString(": " + holder));
        }
        if (why.reason == OpenFailureReason::PermissionDenied)
            text = why.group.empty() ? QString::fromUtf8(kOwnerOnly) : text.arg(QString::fromStdString(why.group));
        if (entry.systemWords && !why.systemText.empty())
            text += QString::fromUtf8("\nСообщение системы: ") + QString::fromUtf8(why.systemText);
        return text;
    }
    return {};
}

}  // namespace tavrin
