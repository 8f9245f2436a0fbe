// Tavrin: reads, edits, programs and compares the configuration of the Vorsa
// alarm device. "tavrin FILE.bin" starts with that configuration file opened,
// "tavrin SETTINGS.ini" with that settings file's record.

#include <QApplication>

#include "CommandLine.h"
#include "Pictures.h"
#include "QtTexts.h"
#include "TForm1.h"

int main(int argc, char* argv[])
{
    const tavrin::CommandLine commandLine(argc, argv);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Tavrin");
    QApplication::setWindowIcon(tavrin::ApplicationIcon());
    tavrin::InstallRussianQtTexts();
    tavrin::TForm1 form1;
    form1.Start();
    if (const std::optional<std::string> file = commandLine.FileToOpen(argc, argv))
        form1.OpenArgument(*file);
    return application.exec();
}
