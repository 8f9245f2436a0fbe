/*
 * The system's native dialog, with the filters' patterns hidden from their names.
 */
#include "FileDialogOptions.h"

namespace tavrin {

QFileDialog::Options FileDialogOptions() { return QFileDialog::HideNameFilterDetails; }

}  // namespace tavrin
