#pragma once
// "Справка": a short guide in Russian that travels inside the program (its
// text and the window's pictures as Qt resources), so that it opens offline
// and without a browser on every platform.

#include <QDialog>

class QTextBrowser;

namespace tavrin {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // Made hidden; shown beside the main window, which stays usable.
    explicit HelpWindow(QWidget* owner);

    // The guide's headings, top to bottom.
    QStringList Sections() const;

private:
    QTextBrowser* browser_;
};

}  // namespace tavrin
