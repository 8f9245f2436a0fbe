// Tavrin: reads, edits, programs and compares the configuration of the Vorsa
// alarm device. "tavrin FILE.bin" starts with that configuration file opened.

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
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1)
        form1.OpenFile(arguments.at(1));
    return application.exec();
}
