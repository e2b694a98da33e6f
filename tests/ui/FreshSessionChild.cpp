// A whole editor session in a process of its own, started the editor's way: load a font and save
// it through the two file dialogs, Help, the logo's link, close the window. The parent test gives
// it an empty home folder, no XDG_RUNTIME_DIR and no program to open files or addresses with,
// and then looks at the home folder and at what reached stderr. This program writes nothing to
// stderr itself: a step that goes wrong is said on stdout, with exit status 1.
//   ui_session_child FONT_TO_LOAD FONT_TO_SAVE

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "ui/EditorApplication.h"
#include "ui/TMainForm.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::printf("session: %s\n", what);
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
}

// Answers the next file dialog with a path typed into its name field, as a user would.
void answerFileDialog(const QString& path) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, path] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            fail(qPrintable(QStringLiteral("unexpected box: ") + box->text()));
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog || !dialog->isVisible()) return;
        timer->deleteLater();
        timer->stop();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!edit) fail("the file dialog has no name field");
        dialog->selectFile(path);
        edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    timer->start();
}

}  // namespace

int main(int argc, char** argv) {
    velmo::ui::EditorApplication application(argc, argv);
    if (argc != 3) fail("usage: ui_session_child FONT_TO_LOAD FONT_TO_SAVE");
    const QString load = QString::fromLocal8Bit(argv[1]);
    const QString save = QString::fromLocal8Bit(argv[2]);

    velmo::ui::TMainForm form;
    form.show();
    QTimer::singleShot(0, &form, [&] {
        answerFileDialog(load);
        form.Action1->trigger();
        if (form.SymbolCount() <= 0) fail("the font did not load");
        answerFileDialog(save);
        form.Action2->trigger();
        if (!std::filesystem::exists(save.toStdString())) fail("the font was not saved");
        form.Action5->trigger();  // Help: the page beside this program, and nothing to open it
        form.Image1Click();       // the web address, and no browser
        form.close();
    });
    return application.exec();
}
