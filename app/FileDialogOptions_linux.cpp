/*
 * Qt's own dialog on every desktop, with the filters' patterns hidden from their names.
 */
#include "FileDialogOptions.h"

namespace tavrin {

QFileDialog::Options FileDialogOptions()
{
    return QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails;
}

}  // namespace tavrin
