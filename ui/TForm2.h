#pragma once
// The About window: program name and version, the maker's notice and web address on a
// blue gradient painted once when the window is created.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tavrin {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // Creates the window hidden at its fixed place and paints its background from the
    // window's outer size, so it must be a top-level window (parent or not).
    explicit TForm2(QWidget* parent = nullptr);

    // The outer size (frame and title bar included) that the background was painted from.
    QSize PaintedOuterSize() const { return outerSize_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void Label4MouseEnter();
    void Label4MouseLeave();
    void Label4Click();
    void Button1Click();

    QSize OuterSize() const;
    void BuildControls();

    QSize outerSize_;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QPushButton* Button1;
};

}  // namespace tavrin
