#pragma once
// The application's default error box: what the user sees when a command fails with an
// exception (a file or settings-file input/output error).

#include <exception>

#include <QString>

class QWidget;

namespace tavrin {

// The application's title: the main window's caption and the error box's.
inline const char kApplicationTitle[] = "Tavrin v1.00";

// The user's text for a failure: a file failure as a Russian Windows words its
// input/output errors, "Файл не найден: /x/a.bin"; any other its own text.
QString ErrorText(const std::exception& error);

// Shows the message modally over owner, with the error icon and one OK button.
void ShowErrorBox(QWidget* owner, const QString& message);

// Asked when the exit could not write the configuration into the settings file, for the
// failure given: true to leave anyway, false to stay (the box's default, and its answer
// when closed), so that the user can still save the configuration to a file.
bool AskToLeaveUnsaved(QWidget* owner, const QString& failure);

}  // namespace tavrin
