// tavrin-render-icon SIZE FILE.png: the window's application icon drawn at
// SIZE x SIZE, for the icon theme folders of an installation.
// tavrin-render-icon ico FILE.ico: the same icon at the sizes Windows asks for,
// in one .ico file, for tavrin.exe.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QtEndian>

#include "Pictures.h"

namespace {

constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 128, 256};

QByteArray Png(int size)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tavrin::ApplicationIconPicture(size).save(&buffer, "PNG");
    return png;
}

template <typename T>
void Append(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An .ico is a directory of images; each entry here holds a PNG, which Windows
// reads since Vista.
bool WriteIco(const char* path)
{
    constexpr int count = std::size(kIcoSizes);
    QByteArray directory;
    QByteArray images;
    Append<quint16>(directory, 0);  // reserved
    Append<quint16>(directory, 1);  // an icon, not a cursor
    Append<quint16>(directory, count);
    quint32 offset = 6 + 16 * count;
    for (int size : kIcoSizes) {
        const QByteArray png = Png(size);
        directory.append(char(size % 256));  // width and height; 0 means 256
        directory.append(char(size % 256));
        directory.append(char(0));  // no palette
        directory.append(char(0));
        Append<quint16>(directory, 1);   // colour planes
        Append<quint16>(directory, 32);  // bits per pixel
        Append<quint32>(directory, png.size());
        Append<quint32>(directory, offset);
        offset += png.size();
        images += png;
    }
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(directory + images) == directory.size() + images.size();
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool ico = argc == 3 && std::strcmp(argv[1], "ico") == 0;
    if (argc != 3 || (!ico && std::atoi(argv[1]) <= 0)) {
        std::fprintf(stderr, "usage: tavrin-render-icon SIZE FILE.png\n       tavrin-render-icon ico FILE.ico\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (ico)
        return WriteIco(argv[2]) ? 0 : 1;
    return tavrin::ApplicationIconPicture(std::atoi(argv[1])).save(argv[2]) ? 0 : 1;
}
