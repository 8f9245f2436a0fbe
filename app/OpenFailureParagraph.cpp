/*
 * Turns an OpenFailure into the paragraph shown under a port-open error. Each reason picks a fixed
 * Russian sentence, and some sentences are filled from fields of why.
 */
#include "OpenFailureParagraph.h"

namespace tavrin {

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

QString OpenFailureParagraph(const OpenFailure& why)
{
    switch (why.reason) {
    case OpenFailureReason::None:
        // No reason gives an empty paragraph.
        return {};
    case OpenFailureReason::NotFound:
        return Text("Порт не найден. Проверьте, что адаптер подключён, и выберите порт в меню «Порт».");
    case OpenFailureReason::PermissionDenied:
        // Without a group name, the advice to join a group is left out.
        if (why.group.empty())
            return Text("Нет доступа к порту. Открыть его может только владелец устройства.");
        // %1 appears twice and arg fills both, so a group G is named in the sentence and again in
        // the usermod command.
        return Text("Нет доступа к порту. Пользователь должен входить в группу %1 "
                    "(команда «sudo usermod -aG %1 $USER»), после чего нужно заново войти в систему.")
            .arg(QString::fromStdString(why.group));
    case OpenFailureReason::HeldByAnotherProgram: {
        const std::string holder = why.Holder();
        // A known holder is appended after a colon, inside the sentence and before its full stop;
        // an empty holder adds nothing.
        return Text("Порт занят другой программой%1. Закройте её и повторите попытку.")
            .arg(holder.empty() ? QString() : QString::fromStdString(": " + holder));
    }
    case OpenFailureReason::NotASerialDevice:
        return Text("Это не последовательный порт.");
    case OpenFailureReason::SettingsRefused:
        return Text("Порт не принял параметры связи: 19200 бит/с, 8 бит данных, без чётности, 1 стоповый бит.");
    case OpenFailureReason::SystemError:
        // Our sentence names no cause: the system's own words follow it.
        if (why.systemText.empty())
            return Text("Система не дала открыть порт.");
        return Text("Система не дала открыть порт.\nСообщение системы: ") + QString::fromUtf8(why.systemText);
    }
    return {};  // a value outside the enumerators
}

}  // namespace tavrin
