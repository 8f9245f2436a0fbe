#pragma once
// How the window's open and save dialogs are made on this platform.

#include <QFileDialog>

namespace tavrin {

// Windows: the system's own dialogs (Quick Access, network places, the
// Explorer the user knows). Elsewhere Qt's own, alike on every desktop. The
// tests set Qt::AA_DontUseNativeDialogs, which gives Qt's own everywhere.
QFileDialog::Options FileDialogOptions();

}  // namespace tavrin
