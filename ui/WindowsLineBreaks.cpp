#include "WindowsLineBreaks.h"

#include <QLabel>
#include <QLayout>
#include <QMessageBox>

namespace velmo::ui {

namespace {

bool isLineEnd(QChar c) {
    return c == u'\n' || c == u'\r';
}

}  // namespace

QString WindowsLineBreaks(const QString& text) {
    QString lines;
    lines.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!isLineEnd(c)) {
            lines += c;
            continue;
        }
        if (i + 1 < text.size() && isLineEnd(text[i + 1]) && text[i + 1] != c) ++i;
        lines += u'\n';
    }
    return lines;
}

void DrawWithWindowsLineBreaks(QMessageBox& box) {
    // The box keeps its own label, and so its text(); another label takes its place on screen.
    auto* own = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* drawn = new QLabel(WindowsLineBreaks(box.text()), &box);
    drawn->setObjectName(QStringLiteral("DrawnText"));
    drawn->setTextFormat(Qt::PlainText);
    drawn->setWordWrap(false);
    if (own) {
        drawn->setAlignment(own->alignment());
        drawn->setContentsMargins(own->contentsMargins());
        drawn->setTextInteractionFlags(own->textInteractionFlags());
        // The layout gives back the item that held the box's own label, now ours to delete.
        if (QLayoutItem* replaced =
                box.layout() ? box.layout()->replaceWidget(own, drawn) : nullptr) {
            delete replaced;
            own->hide();
            return;
        }
    }
    // A Qt whose box is made otherwise: its own label shows the text with these line breaks.
    delete drawn;
    box.setText(WindowsLineBreaks(box.text()));
}

}  // namespace velmo::ui
