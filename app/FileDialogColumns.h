#pragma once
// The columns of Qt's own file dialog in the window's Russian: a configuration file is
// typed by its extension, never by what its bytes look like, and sizes and dates are
// written as a Russian reader expects them.

class QFileDialog;

namespace tavrin {

// Types a folder "Папка", a .bin file "Файл конфигурации" and any other file by its
// extension (Файл «TXT»); writes sizes as whole kilobytes ("1 КБ") and dates
// ("15.12.2026 09:06") in Russian; sizes each column, and the places beside them, to
// what they show. Call once, on a dialog that draws itself.
void ShowFileColumnsInRussian(QFileDialog* dialog);

}  // namespace tavrin
