// Where the open and save dialogs start: the user's Documents folder (never
// the folder the program started in), then the folder last used through
// either dialog. The user's home is a folder of the test's own.

#include <cstdlib>
#include <filesystem>

#include <QDir>

#include "AppFixture.h"
#include "ConfigFile.h"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;

QString Canonical(const QString& folder) { return QDir(folder).canonicalPath(); }
QString Canonical(const fs::path& folder) { return Canonical(QString::fromStdString(folder.string())); }

class DialogStartFolderTest : public AppFixture {
protected:
    void SetUp() override
    {
        fs::create_directories(home_);
        fs::create_directories(elsewhere_);
        SetEnvironment("HOME", home_.string());
        // No user-dirs.dirs: the Documents folder is ~/Documents.
        SetEnvironment("XDG_CONFIG_HOME", (home_ / ".config").string());
    }

    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

    void SetEnvironment(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    // Triggers the menu item; its dialog is answered with path. The folder the dialog showed first.
    QString StartFolderOf(const char* action, const fs::path& path)
    {
        QString shown;
        watcher.onDialog = [&](QDialog* dialog) {
            shown = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(path.string()));
            dialog->accept();
        };
        Action(action)->trigger();
        return Canonical(shown);
    }

    fs::path home_ = dir / "home";
    fs::path elsewhere_ = dir / "elsewhere";
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DialogStartFolderTest, TheFirstDialogStartsInDocumentsThenEachInTheFolderLastUsed)
{
    fs::create_directories(home_ / "Documents");
    const fs::path opened = dir / "opened.bin";
    SaveConfigFile(opened.string(), UnlikeDefaults());
    StartWindow();

    EXPECT_EQ(StartFolderOf("N2", opened), Canonical(home_ / "Documents"));
    EXPECT_EQ(Config(), UnlikeDefaults());
    EXPECT_EQ(StartFolderOf("N3", elsewhere_ / "saved.bin"), Canonical(dir.Path()));
    EXPECT_TRUE(fs::exists(elsewhere_ / "saved.bin"));
    EXPECT_EQ(StartFolderOf("N2", opened), Canonical(elsewhere_));
    EXPECT_TRUE(watcher.boxes.empty());
}

TEST_F(DialogStartFolderTest, WithoutADocumentsFolderTheFirstDialogStartsInTheHomeFolder)
{
    StartWindow();

    EXPECT_EQ(StartFolderOf("N3", elsewhere_ / "saved.bin"), Canonical(home_));
    EXPECT_TRUE(fs::exists(elsewhere_ / "saved.bin"));
}

}  // namespace
}  // namespace tavrin::test
