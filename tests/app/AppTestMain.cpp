// The window tests share one QApplication on the offscreen platform, with Qt's texts
// in Russian as the program has them and Qt's own file dialogs.

#include <gtest/gtest.h>

#include <QApplication>

#include "QtTexts.h"

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own file dialogs, which the tests can drive, on Windows too.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    tavrin::InstallRussianQtTexts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
