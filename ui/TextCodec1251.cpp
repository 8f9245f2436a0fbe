#include "TextCodec1251.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tavrin {
namespace {

constexpr const char* kCodePage = "windows-1251";

}  // namespace

QString FromCp1251(const std::string& bytes)
{
    QStringDecoder decoder(kCodePage);
    return decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string ToCp1251(const QString& text)
{
    QStringEncoder encoder(kCodePage);
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bool IsCp1251(const QString& text)
{
    QStringEncoder encoder(kCodePage);
    const QByteArray ignored = encoder.encode(text);
    return !encoder.hasError();
}

}  // namespace tavrin
