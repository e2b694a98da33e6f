#pragma once

#include <QString>

namespace velmo::ui {

// The window caption, and the start of every caption that names a file.
inline const QString AppTitle = QStringLiteral("VELMO Font Editor 1.0");
// The caption of every message box without one of its own (two blanks, as the maker wrote it).
inline const QString ApplicationTitle = QStringLiteral("VELMO  Font Editor");
// The maker's site: the logo's link and its tooltip.
inline const QString WebAddress = QStringLiteral("https://www.velmo-players.example/");

inline const QString HelpFileName = QStringLiteral("VELMO_Font_Editor.chm");
inline const QString HtmlHelpFileName = QStringLiteral("VELMO_Font_Editor.html");

inline const QString LoadingText = QStringLiteral("Идет загрузка шрифта...");
inline const QString SavingText = QStringLiteral("Идет запись шрифта...");
inline const QString ExitQuestion = QStringLiteral("Выйти из редактора? ");

// Four paragraphs separated by LF CR LF CR.
inline const QString AboutText = QStringLiteral(
    "Редактор шрифтов VELMO Font Editor 1.0 \n\r\n\r"
    "ООО «Велмо Электроникс», ООО «Велмо Дистрибуция»\n\r\n\r"
    "Разработка: команда VELMO Font Editor, fonteditor@velmo-players.example\n\r\n\r"
    "2026");

}  // namespace velmo::ui
