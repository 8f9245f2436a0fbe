#pragma once
// Where the window's open and save dialogs start: the user's Documents folder,
// never the folder the program started in (from the Start menu that is the
// install folder, which a user may not write), then for the rest of the run
// the folder of the file last opened or saved through either dialog.

#include <QString>

class QFileDialog;

namespace tavrin {

class DialogStartFolder {
public:
    // Shows the start folder in the dialog, with the file last chosen in this
    // dialog selected when it lies there.
    void Prepare(QFileDialog* dialog, const QString& lastChoice) const;

    // The file chosen in a dialog: its folder is where the next one starts.
    void Chosen(const QString& path);

private:
    QString lastFolder_;  // empty until a file is chosen
};

// The user's Documents folder, or the home folder where there is none.
QString DocumentsFolder();

}  // namespace tavrin
