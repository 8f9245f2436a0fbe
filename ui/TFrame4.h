#pragma once
// The input settings page: one page serves the four inputs. Every handler writes into
// the input that the page was last loaded for; the page holds no data of its own.

#include <QFrame>

#include "DeviceConfig.h"

class QCheckBox;
class QComboBox;

namespace tavrin {

class TEdit;
class TUpDown;

class TFrame4 : public QFrame {
    Q_OBJECT
public:
    TFrame4(DeviceConfig& config, QWidget* parent = nullptr);

    // Sets the controls from the input numbered 1..4, which the handlers write into from
    // now on; each control that changes raises its own handler, which writes the same
    // value back. Visibility is left to the caller.
    void Load(int input);

    // The level combo's word for a level: "Высокий" or "Низкий".
    static QString LevelText(bool high);

private:
    void ComboBox1Change();
    void Edit2Change();
    void Edit2Exit();
    void Edit3Change();
    void Edit3Exit();
    void Edit8Change();
    void Edit8Exit();
    void CheckBox3Click();
    void CheckBox4Click();
    void Edit1Change();
    void CheckBox1Click();
    void Edit4Change();
    void Edit4Exit();
    void Edit5Change();
    void Edit5Exit();
    void CheckBox2Click();
    void Edit6Change();
    void Edit6Exit();
    void Edit7Change();
    void Edit7Exit();

    void Out1EnableChain();
    void Out2EnableChain();
    void SetLevelText(const QString& text);
    ChannelConfig& Selected();
    void BuildControls();
    void ConnectHandlers();

    DeviceConfig& config_;
    int channel_ = 0;  // none before the first loading
    QComboBox* ComboBox1;
    TEdit* Edit2;
    TUpDown* UpDown1;
    TEdit* Edit3;
    TUpDown* UpDown2;
    TEdit* Edit8;
    TUpDown* UpDown7;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox4;
    TEdit* Edit1;
    QCheckBox* CheckBox1;
    TEdit* Edit4;
    TUpDown* UpDown3;
    TEdit* Edit5;
    TUpDown* UpDown4;
    QCheckBox* CheckBox2;
    TEdit* Edit6;
    TUpDown* UpDown5;
    TEdit* Edit7;
    TUpDown* UpDown6;
};

}  // namespace tavrin
