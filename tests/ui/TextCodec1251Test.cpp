#include <gtest/gtest.h>

#include <QStringDecoder>

#include "TextCodec1251.h"

namespace tavrin {
namespace {

std::string EveryByte()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

// Qt's own Windows-1251 decoder is the independent reference here.
TEST(TextCodec1251, AgreesWithQtsDecoderOnEveryByte)
{
    const std::string bytes = EveryByte();
    QStringDecoder qt("windows-1251");
    if (!qt.isValid())
        GTEST_SKIP() << "this Qt has no Windows-1251 decoder (Qt for Windows is built without ICU); "
                        "Cp1251Test checks the same table against the code page's chart";

    const QString expected = qt.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    const QString text = FromCp1251(bytes);
    ASSERT_EQ(text.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(text[b].unicode(), expected[b].unicode()) << "byte " << b;
}

// A text the window shows and the user then edits is written back byte for byte.
TEST(TextCodec1251, EveryByteComesBack)
{
    const QString text = FromCp1251(EveryByte());
    EXPECT_TRUE(IsCp1251(text));
    EXPECT_EQ(ToCp1251(text), EveryByte());
}

TEST(TextCodec1251, CharactersWithoutAByteAreRefused)
{
    for (const char* foreign : {"Ā", "中", "\xEF\xBF\xBD", "😀"})
        EXPECT_FALSE(IsCp1251(QStringLiteral("Вход ") + QString::fromUtf8(foreign))) << foreign;
}

}  // namespace
}  // namespace tavrin
