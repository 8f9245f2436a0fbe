#pragma once
// The texts that Qt itself supplies (the file dialogs and their overwrite question,
// standard buttons, the edits' context menu) in Russian, as the rest of the window.

namespace tavrin {

// Installs Qt's Russian translation from the folder where Qt keeps its translations
// (on Debian, package qt6-translations-l10n). Call once, after the application object
// is created. False when the translation is missing: Qt's texts then stay English.
// The compare answer's details button reads "Подробнее".
bool InstallRussianQtTexts();

}  // namespace tavrin
