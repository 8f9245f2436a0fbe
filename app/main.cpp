// Tavrin: reads, edits, programs and compares the configuration of the Vorsa
// alarm device. Takes no arguments.

#include <QApplication>

#include "Pictures.h"
#include "QtTexts.h"
#include "TForm1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tavrin");
    QApplication::setWindowIcon(tavrin::ApplicationIcon());
    tavrin::InstallRussianQtTexts();
    tavrin::TForm1 form1;
    form1.Start();
    return application.exec();
}
