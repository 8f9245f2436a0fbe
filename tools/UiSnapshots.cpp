// ui_snapshots [FOLDER]: writes pictures of the two settings pages (with the factory
// defaults) and of the About window into FOLDER (the temporary folder when none is
// given), for a look by eye at their layout.
#include "DeviceConfig.h"
#include "TForm2.h"
#include "TFrame3.h"
#include "TFrame4.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
    tavrin::DeviceConfig config = tavrin::DefaultConfig();

    tavrin::TFrame3 general(config);
    general.Load();
    tavrin::TFrame4 input(config);
    input.Load(1);
    tavrin::TForm2 about;
    about.show();

    bool saved = true;
    saved &= general.grab().save(folder.filePath("tavrin-general-page.png"));
    saved &= input.grab().save(folder.filePath("tavrin-input-page.png"));
    saved &= about.grab().save(folder.filePath("tavrin-about.png"));
    std::printf("%s %s\n", saved ? "pictures written to" : "could not write to", qPrintable(folder.path()));
    return saved ? 0 : 1;
}
