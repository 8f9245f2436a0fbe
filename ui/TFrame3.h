#pragma once
// The general settings page: allowed numbers, call duration, inactivity time after
// power-on and the two general switches. It holds no data: every control writes its
// field of the main window's record the moment it changes.

#include <QFrame>

#include "DeviceConfig.h"

class QCheckBox;

namespace tavrin {

class TEdit;
class TUpDown;

class TFrame3 : public QFrame {
    Q_OBJECT
public:
    TFrame3(DeviceConfig& config, QWidget* parent = nullptr);

    // Sets the controls from the record; each control that changes raises its own
    // handler, which writes the same value back. Visibility is left to the caller.
    void Load();

private:
    void Edit2Change();
    void Edit2Exit();
    void Edit1Change();
    void Edit1Exit();
    void nmb3Change();
    void nmb2Change();
    void nmb1Change();
    void CheckBox6Click();
    void CheckBox5Click();
    void CheckBox4Click();
    void CheckBox1Click();
    void CheckBox3Click();

    void BuildControls();
    void ConnectHandlers();

    DeviceConfig& config_;
    TEdit* Edit2;
    TUpDown* UpDown2;
    QCheckBox* CheckBox1;
    TEdit* nmb3;
    QCheckBox* CheckBox6;
    TEdit* nmb2;
    QCheckBox* CheckBox5;
    TEdit* nmb1;
    QCheckBox* CheckBox4;
    TEdit* Edit1;
    TUpDown* UpDown1;
    QCheckBox* CheckBox3;
};

}  // namespace tavrin
