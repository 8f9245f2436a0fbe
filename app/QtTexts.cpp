#include "QtTexts.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace tavrin {
namespace {

struct OwnWords {
    const char* context;
    const char* source;
    const char* text;
};

// Where the program words a text of Qt's otherwise than Qt's translation does.
constexpr OwnWords kOwnWords[] = {
    // The button shows and hides the part in place, opening no window: no dots.
    {"QMessageBox", "Show Details...", "Подробнее"},
    {"QMessageBox", "Hide Details...", "Скрыть подробности"},
};

class OwnWordsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* source, const char*, int) const override
    {
        for (const OwnWords& words : kOwnWords)
            if (qstrcmp(context, words.context) == 0 && qstrcmp(source, words.source) == 0)
                return QString::fromUtf8(words.text);
        return {};
    }

    bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallRussianQtTexts()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
            QStringLiteral(":/translations"))) {
        delete translator;
        return false;
    }
    // The translator installed last is asked first.
    return QCoreApplication::installTranslator(translator) &&
        QCoreApplication::installTranslator(new OwnWordsTranslator(QCoreApplication::instance()));
}

}  // namespace tavrin
