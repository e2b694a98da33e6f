/*
 * Builds the fixed-size main window and routes its events to the handlers in the other MainForm
 * files. The constructor makes the widgets at fixed positions, then the bars, installs an
 * application-wide event filter, and calls FormCreate. FormCreate creates the atlas and the
 * preview, editor and grid bitmaps, and ties each bitmap's change callback to a repaint of its
 * view. Signals, view presses, actions and the logo's click all pass through runHandler.
 * runHandler shows a caught std::exception in the error box, then performs a close that was held
 * back while busy_ was set.
 */
#include "TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "AppTexts.h"
#include "AtlasView.h"
#include "BitmapViews.h"
#include "ErrorBox.h"
#include "HandCursor.h"
#include "SvgPictures.h"
#include "UiFonts.h"

namespace velmo::ui {

namespace {

// setFixedSize pins the window to this client size, so every widget below can take an absolute
// position.
constexpr QSize ClientSize(548, 459);
// The same size as previewBitmap_, which FormCreate sets from it.
constexpr QSize PreviewSize(541, 16);
// The editor's side in screen pixels; the grid overlay puts a line every 16 of them.
constexpr int EditorSide = 256;
const QColor BarColor(247, 246, 238);

// Returns the widget with its own type, so the caller keeps e.g. a QLineEdit* and not a QWidget*.
template <typename Widget>
Widget* place(Widget* widget, const char* name, QRect geometry) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A label at its position, sized to its text as the design font gives it.
QLabel* label(QWidget* parent, const char* name, QPoint at, const QString& text) {
    auto* widget = new QLabel(text, parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->move(at);
    widget->adjustSize();
    return widget;
}

// An etched line along the top edge of its rectangle.
class TopLineBevel : public QFrame {
  public:
    using QFrame::QFrame;

  protected:
    // Dark on row 0 and light on row 1 give the etched look; nothing else of the frame is drawn.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, 0, width() - 1, 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width() - 1, 1);
    }
};

// The search field does not select its text when it gains the focus, by Tab either (Qt's line
// edit would); a key press selects it instead (SearchFieldKeyDown).
class NoAutoSelectEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    // QLineEdit gets a copy of the event with OtherFocusReason, for which it does not select all;
    // any other reason passes unchanged.
    void focusInEvent(QFocusEvent* event) override {
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
            QFocusEvent plain(event->type(), Qt::OtherFocusReason);
            QLineEdit::focusInEvent(&plain);
            return;
        }
        QLineEdit::focusInEvent(event);
    }
};

}  // namespace

// CustomizeWindowHint limits the frame to the hints listed with it: minimize and close, with no
// maximize button.
TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("MainForm"));
    setFixedSize(ClientSize);
    setFont(WindowFont());
    setWindowIcon(SvgIcon(QStringLiteral(":/images/icon.svg"), QSize(32, 32)));
    createControls();
    createBars();
    // Tool buttons would show their action's text as a tooltip: only the logo has one.
    qApp->installEventFilter(this);
    // Called last, because it uses Image1, ImgView, TextPreviewImage and EditImage from
    // createControls.
    FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::createControls() {
    Label1 = label(this, "Label1", {4, 384},
                   QStringLiteral("Тестовая строка (максимальное кол. символов 32):"));
    Label2 = label(this, "Label2", {304, 384}, QStringLiteral("Ширина символа тестовой строки:"));
    Label3 = label(this, "Label3", {8, 56}, QStringLiteral("Все символы:"));
    Label4 = label(this, "Label4", {288, 56}, QStringLiteral("Редактируемый символ:"));
    Label5 = label(this, "Label5", {288, 344}, QStringLiteral("Символ:"));
    Label7 = label(this, "Label7", {408, 344}, QStringLiteral("Код:"));
    CodeLabel = label(this, "CodeLabel", {448, 344}, QStringLiteral("-"));
    // Made without label() because TahomaFont(27) must be set before adjustSize, or the label
    // would be sized for the window font.
    SymbolLabel = new QLabel(QStringLiteral("-"), this);
    SymbolLabel->setObjectName(QStringLiteral("SymbolLabel"));
    SymbolLabel->setFont(TahomaFont(27));
    SymbolLabel->setAutoFillBackground(true);
    // A symbol such as '<' shows as itself, never as markup.
    SymbolLabel->setTextFormat(Qt::PlainText);
    SymbolLabel->move(352, 336);
    SymbolLabel->adjustSize();
    Label6 = label(this, "Label6", {4, 344},
                   QStringLiteral("Поиск/переход к символу для редактирования:"));
    Bevel1 = place(new TopLineBevel(this), "Bevel1", {4, 376, 541, 9});

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(RenderSvg(QStringLiteral(":/images/logo.svg"), QSize(180, 50)));
    Image1->setGeometry(366, 2, 180, 50);
    Image1->setToolTip(WebAddress);
    // A QLabel has no click signal; eventFilter turns a left release on it into Image1Click.
    Image1->installEventFilter(this);

    ImgView = new AtlasView(this);
    ImgView->setObjectName(QStringLiteral("ImgView"));
    ImgView->move(4, 72);
    // Like every handler here it runs inside runHandler, so a std::exception it throws is shown in
    // the error box.
    ImgView->onMouseDown = [this](int x, int y) { runHandler([&] { ImgViewMouseDown(x, y); }); };

    TextPreviewField = place(new QLineEdit(this), "TextPreviewField", {4, 404, 274, 24});
    TextPreviewField->setFont(TestStringFont());
    // At 16 pixels per character, the 32 characters fill 512 of the preview's 541 pixels.
    TextPreviewField->setMaxLength(32);
    connect(TextPreviewField, &QLineEdit::textChanged, this,
            [this] { runHandler([&] { TextPreviewFieldChange(); }); });

    TextPreviewImage =
        place(new BitmapView(this), "TextPreviewImage", QRect(QPoint(4, 440), PreviewSize));

    Width8RadioButton = place(new QRadioButton(QStringLiteral("8 пикселов"), this),
                              "Width8RadioButton", {304, 408, 81, 17});
    Width8RadioButton->setChecked(true);
    // Only this button is connected: the two are auto-exclusive siblings, so switching either way
    // toggles this one.
    Width16RadioButton = place(new QRadioButton(QStringLiteral("16 пикселов"), this),
                               "Width16RadioButton", {408, 408, 81, 17});
    // A click on the button already checked changes nothing and redraws nothing.
    connect(Width16RadioButton, &QRadioButton::toggled, this,
            [this] { runHandler([&] { TextPreviewFieldChange(); }); });

    EditImage = place(new GlyphEditorView(this), "EditImage", {288, 72, EditorSide, EditorSide});
    EditImage->onMouseDown = [this](int x, int y) {
        runHandler([&] { EditImageMouseDown(x, y); });
    };

    // One character: SearchFieldChange uses only the first, and a key press selects the text, so
    // each key replaces the last.
    SearchField = place(new NoAutoSelectEdit(this), "SearchField", {252, 341, 25, 24});
    SearchField->setFont(TahomaFont(13));
    SearchField->setMaxLength(1);
    SearchField->installEventFilter(this);
    connect(SearchField, &QLineEdit::textChanged, this,
            [this] { runHandler([&] { SearchFieldChange(); }); });

    // Hidden until the progress panel of a load or save shows it.
    InfoPanel = place(new QFrame(this), "InfoPanel", {96, 192, 321, 65});
    InfoPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    InfoPanel->setAutoFillBackground(true);
    InfoLabel = label(InfoPanel, "InfoLabel", {8, 8}, QString());
    InfoProgressBar = place(new QProgressBar(InfoPanel), "InfoProgressBar", {8, 32, 305, 25});
    InfoProgressBar->setRange(0, 100);
    InfoProgressBar->setValue(0);
    InfoProgressBar->setTextVisible(false);
    InfoPanel->hide();

    setTabOrder(SearchField, TextPreviewField);
    setTabOrder(TextPreviewField, Width8RadioButton);
    setTabOrder(Width8RadioButton, Width16RadioButton);
}

void TMainForm::createBars() {
    const QSize iconSize(16, 16);
    // An action without a picture gets no icon, in the menu as well.
    auto action = [&](const char* name, const QString& text, const char* picture) {
        auto* result = new QAction(text, this);
        result->setObjectName(QString::fromLatin1(name));
        if (picture) result->setIcon(SvgIcon(QString::fromLatin1(picture), iconSize));
        result->setIconVisibleInMenu(picture != nullptr);
        return result;
    };
    Action1 = action("Action1", QStringLiteral("Загрузить шрифт"), ":/images/load.svg");
    Action2 = action("Action2", QStringLiteral("Сохранить шрифт"), ":/images/save.svg");
    Action4 = action("Action4", QStringLiteral("Выход"), ":/images/exit.svg");
    Action5 = action("Action5", QStringLiteral("Помощь"), ":/images/help.svg");
    Action3 = action("Action3", QStringLiteral("О программе"), nullptr);
    // Save waits for Action1Execute to load a font; a load that fails after starting disables it
    // again.
    Action2->setEnabled(false);
    const std::pair<QAction*, void (TMainForm::*)()> handlers[] = {
        {Action1, &TMainForm::Action1Execute}, {Action2, &TMainForm::Action2Execute},
        {Action3, &TMainForm::Action3Execute}, {Action4, &TMainForm::Action4Execute},
        {Action5, &TMainForm::Action5Execute},
    };
    // Each lambda holds its own copy of the member pointer, since the table is gone when an action
    // fires.
    for (auto [act, handler] : handlers)
        connect(act, &QAction::triggered, this,
                [this, handler] { runHandler([&] { (this->*handler)(); }); });

    const QString barStyle = QStringLiteral("background-color: %1;").arg(BarColor.name());
    // A menu bar whose parent is a window fits itself to the window's top edge; in a holder
    // of its own size it keeps its place and size.
    auto* menuHolder = place(new QWidget(this), "MenuBarHolder", {0, 0, 361, 24});
    ActionMainMenuBar1 = place(new QMenuBar(menuHolder), "ActionMainMenuBar1", {0, 0, 361, 24});
    ActionMainMenuBar1->setFixedSize(361, 24);
    // Kept in the window rather than handed to a platform's global menu, so it stays in its 361 x
    // 24 holder.
    ActionMainMenuBar1->setNativeMenuBar(false);
    ActionMainMenuBar1->setFont(TahomaFont(11));
    ActionMainMenuBar1->setStyleSheet(
        QStringLiteral("QMenuBar { %1 spacing: 0px; } QMenuBar::item { padding: 4px 7px; }"
                       "QMenuBar::item:selected { background-color: palette(button); }")
            .arg(barStyle));
    QMenu* file = ActionMainMenuBar1->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->setFont(TahomaFont(11));
    file->addAction(Action1);
    file->addAction(Action2);
    file->addSeparator();
    file->addAction(Action4);
    QMenu* help = ActionMainMenuBar1->addMenu(QStringLiteral("Справка"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    help->setFont(TahomaFont(11));
    help->addAction(Action5);
    help->addAction(Action3);

    ActionToolBar1 = place(new QToolBar(this), "ActionToolBar1", {0, 24, 361, 26});
    ActionToolBar1->setFixedSize(361, 26);
    ActionToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { %1 border: none; spacing: 0px; padding: 0px 2px; }")
            .arg(barStyle));
    ActionToolBar1->setMovable(false);
    ActionToolBar1->setFloatable(false);
    ActionToolBar1->setIconSize(iconSize);
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ActionToolBar1->addAction(Action1);
    ActionToolBar1->addAction(Action2);
    ActionToolBar1->addSeparator();
    ActionToolBar1->addAction(Action5);
    // Taken out of the Tab order; focus policy is not inherited, so each tool button that
    // addAction made above is set too.
    ActionToolBar1->setFocusPolicy(Qt::NoFocus);
    for (QToolButton* button : ActionToolBar1->findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::NoFocus);
}

void TMainForm::FormCreate() {
    Image1->setCursor(HandCursor(DesktopHasHandCursor()));

    // The form owns the atlas; the views hold only its raw pointer.
    atlas_ = std::make_unique<font::SymbolAtlas>();
    // Any change to the atlas bitmap, whether a loaded font or one toggled pixel, repaints the
    // atlas view.
    atlas_->bitmap().setOnChange([this] { ImgView->viewport()->update(); });
    ImgView->setAtlas(atlas_.get());
    ImgView->scrollTo(0);

    previewBitmap_.setSize(PreviewSize.width(), PreviewSize.height());
    previewBitmap_.setOnChange([this] { TextPreviewImage->update(); });
    TextPreviewImage->setBitmap(&previewBitmap_);

    editorBitmap_.setSize(font::CellSize, font::CellSize);
    // Whole-glyph changes reach EditImage through glyphChanged; EditImageMouseDown reports single
    // pixels itself.
    editorBitmap_.setOnChange([this] { EditImage->glyphChanged(); });
    setUpGridOverlay();
    EditImage->setBitmaps(&editorBitmap_, &gridOverlay_);
}

void TMainForm::setUpGridOverlay() {
    constexpr font::Color32 GridColor = 0x80808080;
    constexpr font::Color32 MiddleColor = 0x80FF0000;
    gridOverlay_.setSize(EditorSide, EditorSide);
    gridOverlay_.clear(0x00000000);
    // Later lines overwrite earlier ones where they cross.
    for (int i = 0; i < font::CellSize; ++i) {
        const font::Color32 color = i == font::CellSize / 2 ? MiddleColor : GridColor;
        // Lines are at 16 * i for i below CellSize; index CellSize / 2 takes the middle colour.
        gridOverlay_.verticalLine(16 * i, 0, EditorSide, color);
        gridOverlay_.horizontalLine(0, EditorSide, 16 * i, color);
    }
}

void TMainForm::FormShow() {
    setWindowTitle(AppTitle);
}

void TMainForm::showEvent(QShowEvent* event) {
    // Runs once only: later show events leave the position and focus alone.
    if (!shown_) {
        shown_ = true;
        FormShow();
        // With no screen, the window stays where the platform put it.
        if (QScreen* screen = this->screen()) {
            // frameGeometry includes the title bar, so the whole window is centred in the
            // available area.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
        SearchField->setFocus(Qt::OtherFocusReason);
    }
    QWidget::showEvent(event);
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A load or save runs to its end first; the window closes when it has.
    if (busy_) {
        // runHandler closes the window once the handler that set busy_ has returned.
        closePending_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The filter is on the whole application, so every tooltip but the logo's is dropped, the tool
    // buttons' included.
    if (event->type() == QEvent::ToolTip && watched != Image1) return true;
    // Only a left release inside the label counts as a click, yet every release on the logo is
    // consumed.
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() == Qt::LeftButton &&
            Image1->rect().contains(release->position().toPoint()))
            runHandler([&] { Image1Click(); });
        return true;
    }
    // Not consumed: the text is selected before the line edit gets the key, which then replaces
    // it.
    if (watched == SearchField && event->type() == QEvent::KeyPress) SearchFieldKeyDown();
    return QWidget::eventFilter(watched, event);
}

// Only std::exception is caught; anything else propagates.
void TMainForm::runHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
    // A close asked for during a load or save happens here, after that operation's BusyScope has
    // cleared busy_.
    if (closePending_ && !busy_) {
        closePending_ = false;
        close();
    }
}

}  // namespace velmo::ui
