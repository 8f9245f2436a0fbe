#pragma once
// The texts that Qt itself supplies (the file dialogs and their overwrite question,
// standard buttons, the edits' context menu) in Russian, as the rest of the window.

namespace tavrin {

// Installs Qt's Russian translation, which the build takes from Debian's package
// qt6-translations-l10n and puts inside the program. Call once, after the
// application object is created. False when it cannot be loaded: Qt's texts then
// stay English.
// The compare answer's details button reads "Подробнее".
bool InstallRussianQtTexts();

}  // namespace tavrin
