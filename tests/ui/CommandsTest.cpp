/*
 * Drives the main form's commands through real Qt dialogs and message boxes, as a user would. File
 * dialogs are answered by answerAndRecord, which hooks whenModalShows to note what the dialog
 * proposed and then accept a path or reject; message boxes are answered with answerMessageBox,
 * which fills a SeenBox. The MainFormTest fixture supplies the form, a temporary folder dir,
 * loadFont, child and whenPanelShows, and the tests check the window title, whether Save is
 * enabled, SymbolCount (-1 with no font) and the info panel after success, cancel and failure.
 * Help and the logo are tested by routing QDesktopServices URLs to a UrlRecorder instead of
 * opening them.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>

#include "UiTestSupport.h"
#include "ui/AppTexts.h"
#include "ui/WindowsLineBreaks.h"

using namespace velmo::testing;
using namespace velmo::ui;

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// What a file dialog proposed when it opened.
struct Proposal {
    // The text of the dialog's file-name edit when it opened.
    QString name;
    // The absolute path of the folder the dialog showed.
    QString folder;
    // The name filter selected when the dialog opened.
    QString filter;
};

// Records the proposal, then answers with a path (cancels on an empty one); then runs after,
// while the dialog is closed but its command not yet past it.
void answerAndRecord(const QString& path, Proposal* proposal, std::function<void()> after = {}) {
    // The lambda copies path, the proposal pointer and after, so it stays valid after this
    // function returns and the dialog opens later.
    whenModalShows([=](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // The file-name line edit, found by its object name; its text is the name the command
        // proposed.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        if (proposal) {
            proposal->name = edit->text();
            proposal->folder = dialog->directory().absolutePath();
            proposal->filter = dialog->selectedNameFilter();
        }
        // An empty path means cancel: the command sees the dialog rejected.
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            edit->setText(path);
            // With the default connection on this thread, invokeMethod calls accept at once, so
            // the dialog is closed when after runs below.
            QMetaObject::invokeMethod(dialog, "accept");
        }
        if (after) after();
    });
}

// Receives URLs as a QDesktopServices handler, which calls the slot by the name "open"; Q_OBJECT
// makes that slot known by name, hence the moc include at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

// patternedFont(300) gives 300 records of 32 bytes, which the form must count as 300 symbols;
// saving them back must write the same 9600 bytes.
TEST_F(MainFormTest, LoadAndSaveThroughTheDialogs) {
    const auto bytes = patternedFont(300);
    writeBytes(dir.file("FONT.FOT"), bytes);
    answerAndRecord(q(dir.file("FONT.FOT")), nullptr);
    form->Action1->trigger();
    EXPECT_EQ(form->SymbolCount(), 300);
    EXPECT_EQ(form->windowTitle(), "VELMO Font Editor 1.0 - FONT.FOT");
    EXPECT_TRUE(form->Action2->isEnabled());

    Proposal proposed;
    // The target folder must exist before the Save dialog is answered with a path inside it.
    std::filesystem::create_directory(dir.file("out"));
    answerAndRecord(q(dir.file("out/NEW.FOT")), &proposed);
    form->Action2->trigger();
    EXPECT_EQ(proposed.name, "FONT") << "the bare name, without extension or folder";
    EXPECT_EQ(proposed.folder, q(dir.path().string())) << "where the font came from";
    EXPECT_EQ(readBytes(dir.file("out/NEW.FOT")), bytes);
    EXPECT_EQ(form->windowTitle(), "VELMO Font Editor 1.0 - NEW.FOT");

    // After a save the next Save dialog proposes the path just saved.
    answerAndRecord(QString(), &proposed);
    form->Action2->trigger();
    EXPECT_EQ(proposed.name, "NEW.FOT");
    EXPECT_EQ(proposed.folder, q(dir.file("out")));
    EXPECT_EQ(form->windowTitle(), "VELMO Font Editor 1.0 - NEW.FOT") << "a cancel changes nothing";

    // The Open dialog reopens with the path chosen last.
    answerAndRecord(QString(), &proposed);
    form->Action1->trigger();
    EXPECT_EQ(proposed.name, "FONT.FOT");
    EXPECT_EQ(proposed.folder, q(dir.path().string()));
}

// Only the last extension is dropped ("my.font.TCC" gives "my.font"), a name without one stays as
// it is, and backslash and colon count as ordinary characters of the name.
TEST_F(MainFormTest, TheSaveDialogProposesTheNameWithoutItsExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"my.font.TCC", "my.font"},
        {"FONT", "FONT"},
        {"back\\slash:colon.FOT", "back\\slash:colon"}};
    for (const auto& [file, proposal] : cases) {
        writeBytes(dir.file(file), patternedFont(2));
        answerAndRecord(q(dir.file(file)), nullptr);
        form->Action1->trigger();
        EXPECT_EQ(form->windowTitle(), AppTitle + " - " + file);
        Proposal proposed;
        answerAndRecord(QString(), &proposed);
        form->Action2->trigger();
        EXPECT_EQ(proposed.name, proposal) << file;
    }
}

// The filter is chosen and filterSelected emitted explicitly, as a user's choice would, so the
// form learns the confirmed filter; the bare name K9FONT must then be saved as K9FONT.TCC.
TEST_F(MainFormTest, ANameWithoutExtensionGetsTheSelectedFiltersOne) {
    loadFont("FONT.FOT", 3);
    whenModalShows([this](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectNameFilter(dialog->nameFilters().at(1));
        Q_EMIT dialog->filterSelected(dialog->nameFilters().at(1));
        dialog->selectFile(q(dir.file("K9FONT")));
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(q(dir.file("K9FONT")));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    form->Action2->trigger();
    EXPECT_TRUE(std::filesystem::exists(dir.file("K9FONT.TCC")));
    Proposal proposed;
    answerAndRecord(QString(), &proposed);
    form->Action2->trigger();
    // The next Save dialog opens with that filter, not the one it started with.
    EXPECT_EQ(proposed.filter, "VELMO K9 FONT.TCC files") << "the filter confirmed last";
}

// At start no font is loaded, so a cancel leaves the bare title, Save disabled and SymbolCount at
// -1.
TEST_F(MainFormTest, CancellingTheOpenDialogChangesNothing) {
    answerAndRecord(QString(), nullptr);
    form->Action1->trigger();
    EXPECT_EQ(form->windowTitle(), AppTitle);
    EXPECT_FALSE(form->Action2->isEnabled());
    EXPECT_EQ(form->SymbolCount(), -1);
}

TEST_F(MainFormTest, AFailedLoadShowsTheErrorAndKeepsCaptionAndSave) {
    const std::string path = dir.file("GONE.FOT");
    writeBytes(path, patternedFont(4));
    SeenBox seen;
    // The file vanishes between the dialog and the load.
    answerAndRecord(q(path), nullptr, [&] {
        std::filesystem::remove(path);
        answerMessageBox("OK", &seen);
    });
    form->Action1->trigger();
    EXPECT_EQ(seen.caption, ApplicationTitle);
    EXPECT_EQ(seen.text, "File not found.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(form->windowTitle(), AppTitle);
    EXPECT_FALSE(form->Action2->isEnabled());
    EXPECT_FALSE(child<QWidget>("InfoPanel")->isVisible());

    // The second Open dialog proposes the path of the failed attempt.
    Proposal proposed;
    // The path of the failed attempt is still remembered for the next Open dialog.
    answerAndRecord(QString(), &proposed);
    form->Action1->trigger();
    EXPECT_EQ(proposed.name, "GONE.FOT");
}

// The panel callback runs once the panel shows, before any record is read: the count is still the
// earlier 50, and the file is then cut to 10 records (320 bytes), so reading 5000 runs past the
// end.
TEST_F(MainFormTest, ALoadThatFailsWhileReadingDisablesSave) {
    loadFont("GOOD.FOT", 50);
    const std::string path = dir.file("SHRINKS.FOT");
    writeBytes(path, patternedFont(5000));
    // The single event pass after the panel shows: the atlas is cleared, nothing read yet.
    bool panelShown = false;
    int countDuringPass = 0;
    QString labelText;
    whenPanelShows([&] {
        panelShown = true;
        labelText = child<QLabel>("InfoLabel")->text();
        countDuringPass = form->SymbolCount();
        std::filesystem::resize_file(path, 10 * 32);
    });
    SeenBox seen;
    answerAndRecord(q(path), nullptr, [&] { answerMessageBox("OK", &seen); });
    form->Action1->trigger();
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(labelText, LoadingText);
    EXPECT_EQ(countDuringPass, 50);
    EXPECT_EQ(seen.text, "Read beyond end of file.");
    EXPECT_EQ(form->SymbolCount(), -1);
    // Once reading had begun, the earlier font is gone too: count -1 and Save disabled.
    EXPECT_FALSE(form->Action2->isEnabled()) << "a half-decoded atlas is not saved";
    EXPECT_FALSE(child<QWidget>("InfoPanel")->isVisible());
}

// A folder named like a font makes LoadFontFile throw; it is called directly, with no dialog, so
// the exception reaches the test, and the earlier 50-symbol font and Save stay.
TEST_F(MainFormTest, ALoadRefusedBeforeItTouchedTheAtlasKeepsSave) {
    loadFont("GOOD.FOT", 50);
    std::filesystem::create_directory(dir.file("folder.FOT"));
    EXPECT_THROW(form->LoadFontFile(q(dir.file("folder.FOT"))), std::exception);
    EXPECT_TRUE(form->Action2->isEnabled());
    EXPECT_EQ(form->SymbolCount(), 50);
}

TEST_F(MainFormTest, AFailedSaveShowsTheErrorAndKeepsTheCaption) {
    loadFont("FONT.FOT", 20);
    form->setWindowTitle(AppTitle + " - FONT.FOT");
    std::filesystem::create_directory(dir.file("sub"));
    SeenBox seen;
    // Removing the folder after the dialog closes leaves the chosen path pointing into a missing
    // folder.
    answerAndRecord(q(dir.file("sub/NEW.FOT")), nullptr, [&] {
        std::filesystem::remove(dir.file("sub"));
        answerMessageBox("OK", &seen);
    });
    form->Action2->trigger();
    EXPECT_EQ(seen.text, "Invalid filename.");
    EXPECT_EQ(form->windowTitle(), AppTitle + " - FONT.FOT");
    EXPECT_FALSE(child<QWidget>("InfoPanel")->isVisible());
}

// The bar's value after the 8-record load is taken as given; a later load of an empty file must
// leave it unchanged.
TEST_F(MainFormTest, TheProgressPanelShowsWhileSavingAndKeepsItsLastValue) {
    loadFont("FONT.FOT", 8);
    EXPECT_EQ(child<QProgressBar>("InfoProgressBar")->value(), 88);
    QString labelText;
    whenPanelShows([&] { labelText = child<QLabel>("InfoLabel")->text(); });
    form->SaveFontFile(q(dir.file("OUT.FOT")));
    EXPECT_EQ(labelText, SavingText);
    EXPECT_FALSE(child<QWidget>("InfoPanel")->isVisible());
    writeBytes(dir.file("EMPTY.FOT"), {});
    form->LoadFontFile(q(dir.file("EMPTY.FOT")));
    EXPECT_EQ(child<QProgressBar>("InfoProgressBar")->value(), 88) << "never reset";
}

// Three answers to the Exit question: No and Escape both keep the window open, and only Yes closes
// it.
TEST_F(MainFormTest, ExitAsksAndClosesOnlyOnYes) {
    SeenBox seen;
    answerMessageBox("&No", &seen);
    form->Action4->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(seen.caption, "Confirm");
    EXPECT_EQ(seen.text, ExitQuestion);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, (QStringList{"&Yes", "&No"}));

    // Escape is sent straight to the box, closing it without pressing either button.
    whenModalShows([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    form->Action4->trigger();
    EXPECT_TRUE(form->isVisible());

    answerMessageBox("&Yes");
    form->Action4->trigger();
    EXPECT_FALSE(form->isVisible());
}

// Paragraphs are separated by "\n\r\n\r"; the text must split into exactly four, the first
// matching exactly, trailing space included.
TEST_F(MainFormTest, AboutShowsFourParagraphsUnderTheApplicationTitle) {
    SeenBox seen;
    answerMessageBox("OK", &seen);
    form->Action3->trigger();
    EXPECT_EQ(seen.caption, ApplicationTitle);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    const QStringList paragraphs = seen.text.split(QStringLiteral("\n\r\n\r"));
    ASSERT_EQ(paragraphs.size(), 4);
    EXPECT_EQ(paragraphs[0], "Редактор шрифтов VELMO Font Editor 1.0 ");
    EXPECT_TRUE(paragraphs[2].contains(u'@'));
    EXPECT_EQ(seen.text, AboutText);
}

// The box keeps AboutText unchanged, while its one visible label shows each "\n\r" pair as a
// single break, giving one empty line between paragraphs.
TEST_F(MainFormTest, AboutDrawsOneEmptyLineBetweenParagraphsAndWholeLines) {
    QStringList shown;
    QString address;
    bool linesFit = false;
    whenModalShows([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), AboutText) << "drawn otherwise, the text stays as given";
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().isEmpty()) {
                shown << label->text();
                // Each line is whole when the label is at least as wide as its size hint and lies
                // inside the box; with one label asserted below, this is that label's result.
                linesFit = label->width() >= label->sizeHint().width() &&
                           box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size()));
            }
        box->accept();
    });
    form->Action3->trigger();
    ASSERT_EQ(shown.size(), 1);
    const QStringList lines = shown[0].split(u'\n');
    const QStringList paragraphs = AboutText.split(QStringLiteral("\n\r\n\r"));
    EXPECT_EQ(lines, (QStringList{paragraphs[0], "", paragraphs[1], "", paragraphs[2], "",
                                  paragraphs[3]}));
    EXPECT_TRUE(linesFit) << "every line whole, the address on one line";
}

// "\n\r" and "\r\n" each count as one break and a lone "\r" as one too, so "a\n\r\rb" is a pair
// then a lone end: two breaks. A failing input is printed percent-encoded so its control
// characters show.
TEST(WindowsLineBreaks, EachPairOrLoneEndIsOneBreak) {
    const std::pair<const char*, const char*> cases[] = {
        {"a\n\r\n\rb", "a\n\nb"}, {"a\r\n\r\nb", "a\n\nb"},
        {"a\r\nb", "a\nb"},       {"a\n\rb", "a\nb"},
        {"a\rb", "a\nb"},         {"a\n\nb", "a\n\nb"},
        {"a\r\rb", "a\n\nb"},     {"a\n\r\rb", "a\n\nb"},
        {"\ra\n", "\na\n"},       {"", ""},
    };
    for (const auto& [text, drawn] : cases)
        EXPECT_EQ(WindowsLineBreaks(QString::fromLatin1(text)), QString::fromLatin1(drawn))
            << QString::fromLatin1(text).toUtf8().toPercentEncoding().toStdString();
}

// The help page is looked for only beside the executable: a plain help file there wins over the
// HTML one, a folder of that name does not count, and a file in the current folder is never used.
TEST_F(MainFormTest, HelpOpensThePageBesideTheExecutable) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    const auto beside = [&](const QString& name) { return (folder + name).toStdString(); };
    std::filesystem::remove_all(beside(HelpFileName));
    std::filesystem::remove_all(beside(HtmlHelpFileName));

    // Nothing there, not even with a help file in the current folder.
    const auto previous = std::filesystem::current_path();
    // The current folder is switched only around this trigger and restored at once, so a lookup
    // relative to it would have found the file written there.
    std::filesystem::current_path(dir.path());
    writeBytes(dir.file(HelpFileName.toStdString()), {1});
    form->Action5->trigger();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(recorder.urls.isEmpty());

    writeBytes(beside(HtmlHelpFileName), {1});
    form->Action5->trigger();
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(folder + HtmlHelpFileName));

    std::filesystem::create_directory(beside(HelpFileName));
    form->Action5->trigger();
    EXPECT_EQ(recorder.urls.last(), QUrl::fromLocalFile(folder + HtmlHelpFileName))
        << "a folder of that name does not count";
    std::filesystem::remove_all(beside(HelpFileName));

    writeBytes(beside(HelpFileName), {1});
    form->Action5->trigger();
    EXPECT_EQ(recorder.urls.last(), QUrl::fromLocalFile(folder + HelpFileName));
    std::filesystem::remove_all(beside(HelpFileName));
    std::filesystem::remove_all(beside(HtmlHelpFileName));
    // Unset so later tests open URLs the usual way.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST_F(MainFormTest, TheLogoOpensTheMakersSite) {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    pressAt(child<QWidget>("Image1"), {90, 25});
    // Unset before the assertions, so a failing ASSERT does not leave the handler installed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0], QUrl(WebAddress));
}

// A close asked for while the panel shows does not hide the form at once; the load runs on to all
// 100 symbols, and the form closes only after it ends.
TEST_F(MainFormTest, ClosingDuringALoadWaitsForItsEnd) {
    writeBytes(dir.file("FONT.FOT"), patternedFont(100));
    bool closedDuringPass = true;
    whenPanelShows([&] {
        form->close();
        closedDuringPass = !form->isVisible();
    });
    answerAndRecord(q(dir.file("FONT.FOT")), nullptr);
    form->Action1->trigger();
    EXPECT_FALSE(closedDuringPass);
    EXPECT_EQ(form->SymbolCount(), 100);
    EXPECT_FALSE(form->isVisible()) << "closed once the load ended";
}

// Waits (within a generous limit) until a condition holds; it says whether it did.
bool waitFor(const std::function<bool()>& condition) {
    // At most 500 waits of 10 ms, about 5 seconds; the last condition() call reports whether it
    // held in the end, even after the final wait.
    for (int i = 0; i < 500 && !condition(); ++i) QTest::qWait(10);
    return condition();
}

// Typing the name opens the completion popup, and Return is pressed while it is open; the file
// must still load and no popup may stay active afterwards.
TEST_F(MainFormTest, ReturnWhileTheNameCompletesLeavesNoPopupBehind) {
    writeBytes(dir.file("FONT.FOT"), patternedFont(100));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    bool completionShown = false;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(q(dir.path().string()));
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        // The folder listing fills in the background; until FONT.FOT, the one file in dir, is
        // listed, the completer has nothing to offer.
        ASSERT_TRUE(waitFor([&] { return list->model()->rowCount(list->rootIndex()) == 1; }));
        // Keys reach the dialog's window as a user's do, and so the popup once it is open.
        QWindow* window = dialog->windowHandle();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        for (char c : std::string("FONT.FOT")) QTest::keyClick(window, c);
        completionShown = waitFor([] { return QApplication::activePopupWidget() != nullptr; });
        QTest::keyClick(window, Qt::Key_Return);
        // A dialog still open here is closed by the watchdog, and the test fails below.
    });
    form->Action1->trigger();
    EXPECT_TRUE(completionShown) << "the completion list never opened";
    EXPECT_EQ(form->SymbolCount(), 100);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // The next key goes to the search field and navigates. (The offscreen platform gives the
    // activation back to no window when the dialog closes: a window manager would.)
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // 'A' typed into the form sets CurrentSymbol, so the keys reach the form rather than a
    // leftover popup.
    QTest::keyClick(form->windowHandle(), 'A');
    EXPECT_EQ(form->CurrentSymbol, 'A');
}

// The first filter must list the three .fot names whatever their case, and neither K9.TCC nor
// notes.txt.
TEST_F(MainFormTest, TheFontFiltersMatchNamesInAnyCase) {
    for (const char* name : {"FONT.FOT", "font.fot", "Other.Fot", "K9.TCC", "notes.txt"})
        writeBytes(dir.file(name), {});
    QStringList shown;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setDirectory(q(dir.path().string()));
        auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        // The folder is read in the background.
        for (int i = 0; i < 200 && list->model()->rowCount(list->rootIndex()) < 3; ++i)
            QTest::qWait(10);
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            shown << list->model()->index(row, 0, list->rootIndex()).data().toString();
        dialog->reject();
    });
    form->Action1->trigger();
    // QStringList::sort is case-sensitive by default, so upper-case names come first: "FONT.FOT",
    // "Other.Fot", "font.fot".
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"FONT.FOT", "Other.Fot", "font.fot"}));
}

#include "CommandsTest.moc"
