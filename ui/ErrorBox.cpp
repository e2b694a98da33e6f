/*
 * Shows exception texts in a critical box with the editor's caption, and adds a closing period.
 */
#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include "AppTexts.h"

namespace velmo::ui {

QString ErrorBoxText(const QString& message) {
    // "Bad file" becomes "Bad file."; "Done!" and ")" stay as they are, since '!' and ')' come
    // before '.'; empty stays empty.
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

void ShowErrorBox(const std::exception& error) {
    // Freed so the box can take the clicks.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    QPointer<QWidget> active = QApplication::activeWindow();
    QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(QMessageBox::Critical, ApplicationTitle,
                    ErrorBoxText(QString::fromUtf8(error.what())), QMessageBox::Ok, active);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // QPointer guards: the window or focus widget may be gone after exec().
    if (active) active->activateWindow();
    if (focus) focus->setFocus();
}

}  // namespace velmo::ui
