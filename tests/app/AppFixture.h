#pragma once
// A main window started on a temporary folder of its own (settings.ini and
// ports/), with an end of program that only records the exit code;
// AppWithDevicesFixture adds simulated devices linked as its ports.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include "ModalWatcher.h"
#include "TForm1.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "TestRecords.h"

class QTreeWidgetItem;

// Failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace tavrin::test {

class AppFixture : public ::testing::Test {
protected:
    AppFixture();

    // settings.ini in settingsDir (the test's folder unless a test says), in
    // UTF-8 as the window takes every path.
    std::filesystem::path SettingsFile() const { return (settingsDir.empty() ? dir.Path() : settingsDir) / "settings.ini"; }
    std::string SettingsPath() const { return Utf8(SettingsFile()); }
    void WriteSettings(const std::string& text) const;

    // Builds, shows and activates the window, as the program starts it.
    TForm1& StartWindow();

    // COMn names a port that does not exist.
    void MissingPort(int port) const;

    // The tree node at its top-down position; clicked as the user does.
    QTreeWidgetItem* Node(int absoluteIndex) const;
    void ClickNode(int absoluteIndex);

    // Answers each file dialog from now on by entering this name and accepting.
    void AnswerFileDialog(const QString& path);

    // A widget of the window by its object name.
    template <class Widget = QWidget> Widget* Find(const char* name) const
    {
        auto* widget = form->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QAction* Action(const char* name) const;
    // The port menu's item for COMn.
    QAction* PortItem(int number) const;
    // "Порт" -> "Выбрать" as it shows when opened: the captions of its items.
    QStringList OpenChoiceMenu() const;
    // The item of "Выбрать" with this caption (a device found on the machine).
    QAction* DeviceItem(const QString& caption) const;
    QLineEdit* Edit(QWidget* page, const char* name) const;
    // Replaces an edit's text by typing, then moves the focus on.
    void Type(QLineEdit* edit, const QString& text) const;

    // The window's own state, which it shows to its tests alone.
    DeviceConfig& Config() const { return form->config; }
    const std::string& PortName() const { return form->PortName; }
    int CurrentChannel() const { return form->CurrentChannel; }
    // The window placed on a screen whose free area is this rectangle.
    void FitOnScreen(const QRect& available) const { form->FitOnScreen(available); }

    TempDir dir;
    std::filesystem::path settingsDir;  // where settings.ini lies when not in dir
    DeviceRoots deviceRoots;  // where the window looks for devices beyond COM1..COM4: nowhere unless a test says
    std::vector<int> exitCodes;
    ModalWatcher watcher;
    std::unique_ptr<TForm1> form;
};

}  // namespace tavrin::test
