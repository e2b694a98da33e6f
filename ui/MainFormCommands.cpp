// The commands of the menu bar and the toolbar, and the logo's link.

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "AppTexts.h"
#include "NoSettingsFile.h"
#include "PathParts.h"
#include "TMainForm.h"
#include "WindowsLineBreaks.h"

namespace velmo::ui {

namespace {

const QString FotDescription = QStringLiteral("VELMO K7 FONT.FOT files");
const QString TccDescription = QStringLiteral("VELMO K9 FONT.TCC files");

// A K9 font typed without an extension gets its own, not the K7's.
QString suffixFor(const QString& filter) {
    return filter.startsWith(TccDescription) ? QStringLiteral("TCC") : QStringLiteral("FOT");
}

// The Open dialog appends the default extension to a name typed without one; a font that
// exists under exactly the typed name (FONT, with no extension) opens as it is.
class FontFileDialog : public QFileDialog {
  public:
    using QFileDialog::QFileDialog;

    // The file the user confirmed, as the dialog accepted it.
    QString chosenFile() const { return chosen_; }

    void accept() override {
        const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = edit ? edit->text() : QString();
        const bool asTyped = acceptMode() == AcceptOpen && !typed.isEmpty() &&
                             QFileInfo(directory(), typed).isFile();
        const QString suffix = defaultSuffix();
        if (asTyped) setDefaultSuffix(QString());
        chosen_ = selectedFiles().value(0);
        QFileDialog::accept();
        setDefaultSuffix(suffix);
    }

    // Accepted by Return while the name field's completion list shows, Qt's dialog closes under
    // the list, a popup window of its own, which then stays over the main window and swallows
    // the next key or click.
    void done(int result) override {
        if (const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            if (QCompleter* completer = edit->completer()) completer->popup()->hide();
        QFileDialog::done(result);
    }

  private:
    QString chosen_;
};

QFileDialog* makeFontDialog(QWidget* owner, const char* name, QFileDialog::AcceptMode mode) {
    // The dialog reads its settings when it is made and writes them when it is destroyed.
    KeepNoSettingsFile();
    auto* dialog = new FontFileDialog(owner);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // Qt's own dialog, the same on every desktop; the descriptions stand without patterns.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(
        {FotDescription + QStringLiteral(" (*.FOT)"), TccDescription + QStringLiteral(" (*.TCC)")});
    dialog->setDefaultSuffix(QStringLiteral("FOT"));
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString& f) { dialog->setDefaultSuffix(suffixFor(f)); });
    return dialog;
}

// Runs a dialog with the filter last confirmed in it and returns the chosen file, or nothing
// when cancelled; the filter confirmed now is remembered.
QString runDialog(QFileDialog* dialog, QString& filter) {
    if (!filter.isEmpty()) {
        dialog->selectNameFilter(filter);
        dialog->setDefaultSuffix(suffixFor(filter));
    }
    if (dialog->exec() != QDialog::Accepted) return QString();
    filter = dialog->selectedNameFilter();
    return static_cast<FontFileDialog*>(dialog)->chosenFile();
}

}  // namespace

QFileDialog* TMainForm::openDialog() {
    if (!OpenDialog) OpenDialog = makeFontDialog(this, "OpenDialog", QFileDialog::AcceptOpen);
    return OpenDialog;
}

QFileDialog* TMainForm::saveDialog() {
    if (!SaveDialog) SaveDialog = makeFontDialog(this, "SaveDialog", QFileDialog::AcceptSave);
    return SaveDialog;
}

void TMainForm::showCaptionFor(const QString& path) {
    setWindowTitle(AppTitle + QStringLiteral(" - ") + NamePart(path));
}

void TMainForm::Action1Execute() {
    QFileDialog* dialog = openDialog();
    if (!openFileName_.isEmpty()) dialog->selectFile(openFileName_);
    const QString path = runDialog(dialog, openFilter_);
    if (path.isEmpty()) return;
    openFileName_ = path;
    QCoreApplication::processEvents();
    repaint();
    LoadFontFile(path);
    // The Save dialog proposes the bare name, in the folder the font came from.
    saveFileName_ = WithoutExtension(NamePart(path));
    saveFolder_ = FolderPart(path);
    Action2->setEnabled(true);
    showCaptionFor(path);
}

void TMainForm::Action2Execute() {
    QFileDialog* dialog = saveDialog();
    if (!saveFolder_.isEmpty() && !saveFileName_.contains(u'/')) dialog->setDirectory(saveFolder_);
    dialog->selectFile(saveFileName_);
    const QString path = runDialog(dialog, saveFilter_);
    if (path.isEmpty()) return;
    saveFileName_ = path;
    QCoreApplication::processEvents();
    SaveFontFile(path);
    showCaptionFor(path);
}

void TMainForm::Action3Execute() {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle, AboutText, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(QMessageBox::Ok);
    DrawWithWindowsLineBreaks(box);
    box.exec();
}

void TMainForm::Action4Execute() {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), ExitQuestion,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Yes"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes) close();
}

void TMainForm::Action5Execute() {
    // Beside our own executable, never in the current folder; the compiled help first.
    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    for (const QString& name : {HelpFileName, HtmlHelpFileName}) {
        if (QFileInfo(folder + name).isFile()) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder + name));
            return;
        }
    }
}

void TMainForm::Image1Click() {
    QDesktopServices::openUrl(QUrl(WebAddress));
}

}  // namespace velmo::ui
