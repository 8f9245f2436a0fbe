// tavrin-render-icon SIZE FILE.png: the window's application icon drawn at
// SIZE x SIZE, for the icon theme folders of an installation.

#include <cstdio>
#include <cstdlib>

#include <QGuiApplication>

#include "Pictures.h"

int main(int argc, char* argv[])
{
    if (argc != 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: tavrin-render-icon SIZE FILE.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return tavrin::ApplicationIconPicture(std::atoi(argv[1])).save(argv[2]) ? 0 : 1;
}
