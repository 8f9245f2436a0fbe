/*
 * Builds the help dialog around one QTextBrowser that loads the guide from compiled-in resources.
 * Sections reads headings back from that loaded document, so it relies on the constructor having
 * set the source.
 */
#include "HelpWindow.h"

#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "DesignFont.h"

// The resources of a static library are linked in only when named.
static void LoadHelpResources() { Q_INIT_RESOURCE(help); }

namespace tavrin {

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner)
{
    // The resources must be registered before setSource, or the qrc URL finds nothing.
    LoadHelpResources();
    setObjectName("HelpWindow");
    setWindowTitle(QString::fromUtf8("Справка"));
    setFont(DialogFont());
    resize(720, 600);
    auto* layout = new QVBoxLayout(this);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    browser_->setOpenLinks(true);
    // Links are followed inside the browser itself and are never handed to an external browser.
    browser_->setOpenExternalLinks(false);
    browser_->setSource(QUrl("qrc:/help/guide.html"));
    layout->addWidget(browser_);
}

QStringList HelpWindow::Sections() const
{
    QStringList headings;
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next())
        if (block.blockFormat().headingLevel() == 2)
            headings << block.text();
    return headings;
}

}  // namespace tavrin
