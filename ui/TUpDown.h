#pragma once
// A spin button attached to an edit: its position is read from the edit's text and
// written into it, as the pages' number fields need. It stands at the edit's right.

#include <QWidget>
#include <cstdint>
#include <optional>

class QLineEdit;
class QToolButton;
class QWheelEvent;

namespace tavrin {

class TUpDown : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        int16_t min = 0;
        int16_t max = 255;
        int16_t increment = 1;
        bool arrowKeys = true;  // Up and Down in the edit step the position
        bool thousands = true;  // the written text carries the locale's group separator
    };

    // Attaches to the edit and places itself beside it; the edit's text is left as it is.
    TUpDown(QLineEdit* associate, const Settings& settings, QWidget* parent);

    // The edit's text when it is a whole number within the limits, else the last position.
    int16_t Position();

    // Keeps the value (held within the limits) as the position; rewrites the edit's text
    // only when that text does not already read as this position.
    void SetPosition(int16_t value);

    // Moves the position by the given number of increments, stopping at the limits.
    void Step(int increments);

    // Names the arrows for a screen reader after the field that they step.
    void NameArrows(const QString& field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    std::optional<int> ParseText() const;
    // Steps one increment per notch while the edit has the focus and its arrow keys step
    // the value; a wheel turned over an edit without the focus changes nothing.
    bool TakeWheel(QWheelEvent* event);
    QString FormatPosition(int value) const;

    QLineEdit* associate_;
    Settings settings_;
    int16_t position_;
    QToolButton* up_;
    QToolButton* down_;
    int wheelTurned_ = 0;  // eighths of a degree not yet stepped
};

}  // namespace tavrin
