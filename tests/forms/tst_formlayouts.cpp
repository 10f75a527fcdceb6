// SPDX-License-Identifier: GPL-3.0-or-later
// Every control of the main window and the presentation pages against its layout: kind,
// geometry, font, caption, colours and visibility once the window is created (labels sized to
// their text once it is polished, as before it is first shown); the windows' own
// fonts, the stacking order (surface-drawn controls in creation order, then the focusable ones),
// the tab order and the control that takes the focus first.
#include "ui/bitbtn.h"
#include "ui/dropdowncombobox.h"
#include "ui/memo.h"
#include "ui/picturebox.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QPushButton>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

// Compares live windows with tables of expected values, one data row per control or window. The
// window set is made once and shared by the whole run, so what one test does to a window is still
// there for the next. That is why the tests of unmeasured labels and unfilled memos stand first:
// polishing or showing a window cannot be undone. Helpers reduce widgets to plain text,
// captionOf() for contents and the two order functions for lists of object names, so that a failed
// comparison prints something readable. Tests that show a window close it before they end.
enum class Style { None, Regular, Bold, BoldItalic };

// One control as controls_data() lists it. The rows are spread over the test's data columns there
// and are not used anywhere else.
struct Row
{
    // Joined with `control` to form the row's tag, such as "Form2.Button1", so the pair should be
    // unique.
    const char *window;
    const char *control;
    // The exact class name as Qt's meta object gives it; a subclass would not match.
    const char *kind;
    QRect geometry;
    const char *family; // "" for controls without text
    // In pixels, and 0 where there is no family; the font is then not compared.
    int pixelSize;
    Style style;
    QString caption; // memo lines and list items joined by "|"
    // Whether the control is switched on within its window, which does not depend on the window
    // being open.
    bool visible;
};

// Labels take the size of their text; the size given in their row is the designed font's.
bool sizedToText(const QString &kind)
{
    // Decided by the class name in the row, so the row and the widget must agree on the kind
    // before this answer is used.
    return kind == u"TextLabel";
}

// Brings the different kinds of content to one string, so a single caption column serves every
// row.
QString captionOf(QWidget *widget)
{
    if (auto *label = qobject_cast<TextLabel *>(widget))
        return label->caption();
    if (auto *button = qobject_cast<SpeedButton *>(widget))
        return button->caption();
    // Asked before QPushButton, so a control that answers to both casts reports caption() and not
    // text().
    if (auto *button = qobject_cast<BitBtn *>(widget))
        return button->caption();
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return button->text();
    // An empty last line shows up as a closing "|", as in the row for Form5.Memo1.
    if (auto *memo = qobject_cast<Memo *>(widget))
        return memo->lines().join(u'|');
    if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        // The text in the edit field comes first and the list items after it. The gallery's box
        // gives "Колледж|Фото1|...|Фото5": six parts for five items, because "Колледж" is not in
        // the list.
        QStringList parts{combo->currentText()};
        for (int i = 0; i < combo->count(); ++i)
            parts << combo->itemText(i);
        return parts.join(u'|');
    }
    // Pictures and the gauge end here; the empty string matches the empty caption in their rows.
    return QString();
}

// The window's focusable controls in the order Tab walks them.
QStringList tabOrder(TFormBase *form)
{
    // The focus chain is a ring that passes through the window itself, so the walk starts there
    // and stops on coming back to it.
    QStringList names;
    QWidget *widget = form;
    do {
        widget = widget->nextInFocusChain();
        // The ring also contains inner widgets, such as the edit field of a combo box. Only direct
        // children of the client area that accept Tab are counted.
        if (widget->parentWidget() == form->client() && (widget->focusPolicy() & Qt::TabFocus))
            names << widget->objectName();
    } while (widget != form);
    return names;
}

// Qt draws sibling widgets in the order of the parent's child list, so this list runs from the
// bottom control to the top one.
QStringList stackingOrder(TFormBase *form)
{
    QStringList names;
    const QObjectList children = form->client()->children();
    for (QObject *child : children)
        if (child->isWidgetType())
            names << child->objectName();
    return names;
}

} // namespace

class TestFormLayouts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Once for the whole class, not once per row; the tests therefore share windows and must not
    // rely on an untouched one unless they run first.
    void initTestCase() { m_fixture = std::make_unique<WindowSetFixture>(); }
    // Destroys the windows while the application object still exists, as QTEST_MAIN keeps it until
    // the tests are over.
    void cleanupTestCase() { m_fixture.reset(); }

    // Runs before anything here polishes or shows a window: a window the user has not opened
    // measures none of its labels (which would load their fonts at start-up), even after the
    // event loop has delivered Qt's polish requests, and measures them all when it is shown.
    void labelsWaitForTheirWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        // The rectangle the label is created with, before its text has been measured.
        QTest::addColumn<QRect>("made");
        // Stays at 382 x 79 until the window is shown; then the size follows from the caption and
        // the font in use.
        QTest::newRow("Form2.Label1") << u"Form2"_s << u"Label1"_s << QRect(40, 32, 382, 79);
        QTest::newRow("Form9.Label2") << u"Form9"_s << u"Label2"_s << QRect(352, 304, 340, 18);
        QTest::newRow("Form10.Label1") << u"Form10"_s << u"Label1"_s << QRect(176, 24, 378, 25);
    }

    void labelsWaitForTheirWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QRect, made);
        TFormBase *form = m_fixture->window(window);
        auto *label = qobject_cast<TextLabel *>(control(form, name));
        QVERIFY(label);
        // Delivers what creating the window has queued, so the next check proves that these events
        // do not set off measuring.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(label->geometry(), made);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Made after the window is shown, from the font the label really has, so the expected size
        // follows whatever font the machine supplies.
        const QFontMetrics metrics(label->font());
        // Only the size changes; the upper left corner stays where the layout put it.
        QCOMPARE(label->pos(), made.topLeft());
        QCOMPARE(label->width(), metrics.horizontalAdvance(label->caption()));
        QCOMPARE(label->height(), metrics.height());
        // Without this the test could pass on a label that was never measured, if the designed
        // size happened to equal the text's size.
        QVERIFY(label->size() != made.size());
        // Leaves the window closed for later tests, though it stays polished and its labels keep
        // their new size.
        form->Close();
    }

    // The same for the memos: their text is laid out in their font once their window shows.
    void memosWaitForTheirWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("curator page") << u"Form3"_s;
        QTest::newRow("member page 1") << u"Form4"_s;
    }

    void memosWaitForTheirWindow()
    {
        QFETCH(QString, window);
        TFormBase *form = m_fixture->window(window);
        auto *memo = qobject_cast<Memo *>(control(form, u"Memo1"_s));
        QVERIFY(memo);
        // The memo knows its lines before its document holds them, so they can be read from a
        // window that was never shown.
        const QStringList lines = memo->lines();
        // With a single line the comparison below would not show whether line breaks survive.
        QVERIFY(lines.size() >= 2);
        QCoreApplication::sendPostedEvents();
        // Nothing is laid out yet: the text is with the memo, but the document is still empty.
        QVERIFY(memo->document()->isEmpty());
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(memo->toPlainText(), lines.join(u'\n'));
        // The document has its own default font, and text laid out in another font than the
        // widget's would wrap differently.
        QCOMPARE(memo->document()->defaultFont(), memo->font());
        // Filling the document must not change what lines() returns, so callers get the same
        // answer before and after.
        QCOMPARE(memo->lines(), lines);
        form->Close();
    }

    // The table is written as an array of Row for legibility and turned into data rows by the loop
    // at the end. Spaces inside and at the end of captions count: they are part of the comparison,
    // and for labels part of the measured width.
    void controls_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        // The Style value passed as a number; controls() casts it back.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("visible");

        using S = Style;
        // The caption of controls without text. Qt treats a null string and an empty one as equal.
        const QString none;
        // Shared by the back buttons, which carry the same word on every page that shows it.
        const QString nazad = u"Назад"_s;
        // clang-format off
        const Row rows[] = {
            {"Form1", "Image1",       "PictureBox",  {-8, 0, 745, 529},    "",                    0,  S::None,       none, true},
            {"Form1", "Gauge1",       "Gauge",       {8, 416, 169, 9},     "",                    0,  S::None,       none, false},
            {"Form1", "Label1",       "TextLabel",   {136, 48, 534, 80},   "Impact",              64, S::Bold,       u"Наша          кафедра"_s, false},
            {"Form1", "Image2",       "PictureBox",  {0, 40, 753, 465},    "",                    0,  S::None,       none, false},

            {"Form2", "Label1",       "TextLabel",   {40, 32, 382, 79},    "Monotype Corsiva",    64, S::BoldItalic, u"Наша команда "_s, true},
            {"Form2", "SpeedButton1", "SpeedButton", {204, 216, 53, 49},   "Comic Sans MS",       21, S::Bold,       none, true},
            {"Form2", "Button1",      "QPushButton", {184, 112, 89, 89},   "Old English Text MT", 64, S::BoldItalic, u"1"_s, true},
            {"Form2", "Button2",      "QPushButton", {104, 192, 89, 89},   "Old English Text MT", 64, S::BoldItalic, u"2"_s, true},
            {"Form2", "Button3",      "QPushButton", {264, 192, 89, 89},   "Old English Text MT", 64, S::BoldItalic, u"3"_s, true},
            {"Form2", "Button4",      "QPushButton", {184, 272, 89, 89},   "Old English Text MT", 64, S::BoldItalic, u"4"_s, true},

            {"Form3", "Image1",       "PictureBox",  {-8, 0, 361, 401},    "",                    0,  S::None,       none, true},
            {"Form3", "SpeedButton1", "SpeedButton", {414, 224, 137, 57},  "Comic Sans MS",       21, S::Bold,       nazad, true},
            {"Form3", "Memo1",        "Memo",        {376, 128, 225, 81},  "Times New Roman",     21, S::Bold,       u"Миравина Сеника |Тольмировна |Куратор группы 305к"_s, true},

            {"Form4", "Image1",       "PictureBox",  {-8, 0, 321, 393},    "",                    0,  S::None,       none, true},
            {"Form4", "SpeedButton1", "SpeedButton", {356, 224, 137, 57},  "Comic Sans MS",       21, S::Bold,       nazad, true},
            {"Form4", "Memo1",        "Memo",        {344, 104, 169, 105}, "Times New Roman",     21, S::Bold,       u"Варенов |Ростислан |студент группы |305к"_s, true},
            {"Form5", "Image1",       "PictureBox",  {0, 0, 361, 497},     "",                    0,  S::None,       none, true},
            {"Form5", "SpeedButton1", "SpeedButton", {422, 272, 137, 57},  "Comic Sans MS",       21, S::Bold,       nazad, true},
            {"Form5", "Memo1",        "Memo",        {368, 176, 225, 89},  "Times New Roman",     21, S::Bold,       u"Колымова Велина|студентка группы |305к|"_s, true},
            {"Form6", "Image1",       "PictureBox",  {0, -56, 377, 457},   "",                    0,  S::None,       none, true},
            {"Form6", "SpeedButton1", "SpeedButton", {430, 288, 137, 57},  "Comic Sans MS",       21, S::Bold,       nazad, true},
            {"Form6", "Memo1",        "Memo",        {408, 192, 185, 89},  "Times New Roman",     21, S::Bold,       u"Пасторен Умила|студентка |группы 305к"_s, true},
            {"Form7", "Image1",       "PictureBox",  {-8, -32, 337, 433},  "",                    0,  S::None,       none, true},
            {"Form7", "SpeedButton1", "SpeedButton", {374, 288, 137, 57},  "Comic Sans MS",       21, S::Bold,       nazad, true},
            {"Form7", "Memo1",        "Memo",        {344, 184, 209, 89},  "Times New Roman",     21, S::Bold,       u"Гловина Ладия|студентка группы |305к"_s, true},

            {"Form8", "Image1",       "PictureBox",  {56, 56, 497, 393},   "",                    0,  S::None,       none, false},
            {"Form8", "Image2",       "PictureBox",  {8, 64, 601, 377},    "",                    0,  S::None,       none, false},
            {"Form8", "Image3",       "PictureBox",  {8, 64, 601, 409},    "",                    0,  S::None,       none, false},
            {"Form8", "Image4",       "PictureBox",  {8, 64, 609, 385},    "",                    0,  S::None,       none, false},
            {"Form8", "Image5",       "PictureBox",  {8, 56, 617, 385},    "",                    0,  S::None,       none, false},
            {"Form8", "Image6",       "PictureBox",  {624, 56, 353, 393},  "",                    0,  S::None,       none, true},
            {"Form8", "SpeedButton1", "SpeedButton", {356, 0, 149, 49},    "Comic Sans MS",       23, S::Bold,       nazad, true},
            {"Form8", "ComboBox1",    "DropDownComboBox", {16, 8, 241, 32}, "Times",              19, S::Bold,       u"Колледж|Фото1|Фото2|Фото3|Фото4|Фото5"_s, true},
            {"Form8", "BitBtn1",      "BitBtn",      {272, 0, 75, 49},     "Times",               19, S::Bold,       u"ОК"_s, true},

            {"Form9", "Image1",       "PictureBox",  {0, -8, 697, 385},    "",                    0,  S::None,       none, true},
            {"Form9", "Label1",       "TextLabel",   {448, 192, 197, 25},  "Georgia",             21, S::Bold,       u"Состав команды :"_s, true},
            {"Form9", "Label2",       "TextLabel",   {352, 304, 340, 18},  "Georgia",             16, S::Bold,       u"Помощник оператора-Варенов Ростян"_s, true},
            {"Form9", "Label3",       "TextLabel",   {352, 232, 291, 18},  "Georgia",             16, S::Bold,       u"Голос за кадром-Пасторен Умила"_s, true},
            {"Form9", "Label4",       "TextLabel",   {352, 280, 341, 18},  "Georgia",             16, S::Bold,       u"Синхронный тект-Колымова Велина"_s, true},
            {"Form9", "Label5",       "TextLabel",   {352, 256, 337, 18},  "Georgia",             16, S::Bold,       u"Монтаж на студии-Гловина Ладия"_s, true},
            {"Form9", "BitBtn1",      "BitBtn",      {400, 345, 169, 30},  "Tahoma",              16, S::Bold,       u"Наш руководитель"_s, true},
            {"Form9", "Image2",       "PictureBox",  {96, 40, 169, 257},   "",                    0,  S::None,       none, false},
            {"Form9", "Label6",       "TextLabel",   {120, 296, 114, 24},  "Times New Roman",     21, S::Bold,       u"Трескова"_s, false},
            {"Form9", "Label7",       "TextLabel",   {56, 320, 239, 24},   "Times New Roman",     21, S::Bold,       u"Вереника Ирменовна"_s, false},
            {"Form9", "BitBtn2",      "BitBtn",      {136, 344, 81, 30},   "MS Sans Serif",       13, S::Bold,       u"скрыть"_s, false},
            {"Form9", "BitBtn3",      "BitBtn",      {568, 345, 65, 30},   "Tahoma",              16, S::Bold,       nazad, true},
        };
        // clang-format on
        for (const Row &row : rows)
            QTest::addRow("%s.%s", row.window, row.control)
                << QString::fromLatin1(row.window) << QString::fromLatin1(row.control)
                << QString::fromLatin1(row.kind) << row.geometry << QString::fromLatin1(row.family)
                << row.pixelSize << int(row.style) << row.caption << row.visible;
    }

    void controls()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(int, style);
        QFETCH(QString, caption);
        QFETCH(bool, visible);

        // Labels take their text's size when the window is polished, before it is first shown.
        m_fixture->window(window)->ensurePolished();
        QWidget *widget = control(m_fixture->window(window), name);
        QVERIFY(widget);
        // Checked first, since the static_cast to TextLabel below is valid only once the class is
        // confirmed.
        QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
        // The size in a label's row is not compared unless the label wraps, because it depends on
        // the font the machine supplies.
        if (sizedToText(kind)) {
            QCOMPARE(widget->pos(), geometry.topLeft());
            const auto *label = static_cast<TextLabel *>(widget);
            const QFontMetrics metrics(widget->font());
            // A wrapping label keeps its designed width and finds room by growing in height:
            // Form9.Label7 stays 239 px wide whatever its font measures.
            if (label->options().wordWrap)
                QCOMPARE(widget->width(), geometry.width());
            else
                QCOMPARE(widget->width(), metrics.horizontalAdvance(caption));
            // At least one line of text; a wrapped caption may need several, so an exact height is
            // not demanded.
            QVERIFY(widget->height() >= metrics.height());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        // Rows without a family describe controls that draw no text, so their font has no meaning.
        if (!family.isEmpty()) {
            QCOMPARE(widget->font().family(), family);
            QCOMPARE(widget->font().pixelSize(), pixelSize);
            // Bold and bold italic both have to report bold; the italic check below tells the two
            // apart.
            QCOMPARE(widget->font().bold(),
                     Style(style) == Style::Bold || Style(style) == Style::BoldItalic);
            QCOMPARE(widget->font().italic(), Style(style) == Style::BoldItalic);
        }
        QCOMPARE(captionOf(widget), caption);
        // isHidden() reflects the control's own setting. isVisible() would be false for every
        // control of a window that is not open, even for those meant to be seen.
        QCOMPARE(!widget->isHidden(), visible);
        QVERIFY(widget->isEnabled());
    }

    // Stacking is listed from bottom to top, and `tabs` holds only the controls that accept Tab.
    // `colour` is the background of the client area, not of the frame around it.
    void windows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<QStringList>("stacking");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QColor>("colour");

        // The curator's page and the four member pages are built from the same three controls in
        // the same order, so they share one list.
        const QStringList memberPage{u"Image1"_s, u"SpeedButton1"_s, u"Memo1"_s};
        // clang-format off
        QTest::newRow("Form1") << u"Form1"_s << u"MS Sans Serif"_s   << 11 << QStringList{u"Image1"_s, u"Gauge1"_s, u"Label1"_s, u"Image2"_s} << QStringList{} << QColor(255, 255, 255);
        // SpeedButton1 appears in the stacking list but not among the tabs, as it does not take
        // the keyboard focus.
        QTest::newRow("Form2") << u"Form2"_s << u"MS Sans Serif"_s   << 11 << QStringList{u"Label1"_s, u"SpeedButton1"_s, u"Button1"_s, u"Button2"_s, u"Button3"_s, u"Button4"_s} << QStringList{u"Button1"_s, u"Button2"_s, u"Button3"_s, u"Button4"_s} << QColor(255, 255, 255);
        QTest::newRow("Form3") << u"Form3"_s << u"Times New Roman"_s << 21 << memberPage << QStringList{u"Memo1"_s} << QColor(0, 255, 0);
        QTest::newRow("Form4") << u"Form4"_s << u"Monotype Corsiva"_s << 21 << memberPage << QStringList{u"Memo1"_s} << QColor(0, 255, 255);
        QTest::newRow("Form5") << u"Form5"_s << u"Times New Roman"_s << 21 << memberPage << QStringList{u"Memo1"_s} << QColor(255, 0, 0);
        QTest::newRow("Form6") << u"Form6"_s << u"Times New Roman"_s << 21 << memberPage << QStringList{u"Memo1"_s} << QColor(255, 255, 0);
        QTest::newRow("Form7") << u"Form7"_s << u"Times New Roman"_s << 21 << memberPage << QStringList{u"Memo1"_s} << QColor(166, 202, 240);
        // The six pictures and the speed button come first; the combo box and the button, which
        // take the focus, lie above them.
        QTest::newRow("Form8") << u"Form8"_s << u"Times"_s           << 19 << QStringList{u"Image1"_s, u"Image2"_s, u"Image3"_s, u"Image4"_s, u"Image5"_s, u"Image6"_s, u"SpeedButton1"_s, u"ComboBox1"_s, u"BitBtn1"_s} << QStringList{u"ComboBox1"_s, u"BitBtn1"_s} << QColor(255, 255, 255);
        // The three buttons come after Label7, even though the layout table lists BitBtn1 ahead of
        // Image2: focusable controls are placed above the others whatever their place in the
        // layout.
        QTest::newRow("Form9") << u"Form9"_s << u"MS Sans Serif"_s   << 11 << QStringList{u"Image1"_s, u"Label1"_s, u"Label2"_s, u"Label3"_s, u"Label4"_s, u"Label5"_s, u"Image2"_s, u"Label6"_s, u"Label7"_s, u"BitBtn1"_s, u"BitBtn2"_s, u"BitBtn3"_s} << QStringList{u"BitBtn1"_s, u"BitBtn2"_s, u"BitBtn3"_s} << QColor(166, 202, 240);
        // clang-format on
    }

    void windows()
    {
        QFETCH(QString, window);
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(QStringList, stacking);
        QFETCH(QStringList, tabs);
        QFETCH(QColor, colour);

        TFormBase *form = m_fixture->window(window);
        QVERIFY(form);
        // Read from the client area, the parent of the controls, since that is the surface seen
        // behind them.
        QCOMPARE(form->client()->palette().color(QPalette::Window), colour);
        // The window's own font; a control may still set another, as the Form1 heading does.
        QCOMPARE(form->font().family(), family);
        QCOMPARE(form->font().pixelSize(), pixelSize);
        // Surface-drawn controls lie in creation order, the focusable ones above all of them.
        QCOMPARE(stackingOrder(form), stacking);
        QCOMPARE(tabOrder(form), tabs);
    }

    // The expected control is the first entry of the window's `tabs` list in windows_data(). Form1
    // has no row because nothing in it can take the focus.
    void firstFocus_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focused");
        QTest::newRow("team window") << u"Form2"_s << u"Button1"_s;
        QTest::newRow("curator page") << u"Form3"_s << u"Memo1"_s;
        QTest::newRow("member page 1") << u"Form4"_s << u"Memo1"_s;
        QTest::newRow("member page 4") << u"Form7"_s << u"Memo1"_s;
        QTest::newRow("gallery") << u"Form8"_s << u"ComboBox1"_s;
        QTest::newRow("credits") << u"Form9"_s << u"BitBtn1"_s;
    }

    void firstFocus()
    {
        QFETCH(QString, window);
        QFETCH(QString, focused);
        TFormBase *form = m_fixture->window(window);
        form->Show();
        // Qt reports a focus widget only for the active window, so exposure alone would not be
        // enough.
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The focus may arrive slightly later than the activation, so this retries; it also makes
        // sure that the pointer used next is not null.
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        // Closed so that the next row's window does not have to compete with this one for
        // activation.
        form->Close();
    }

    // What only some kinds of control have.
    void labelColours_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<bool>("wordWrap");
        QTest::newRow("Form1.Label1")
            << u"Form1"_s << u"Label1"_s << QColor(0, 128, 0) << true << false;
        // The only label in the table that is not transparent, and so the only one whose
        // background option is looked at.
        QTest::newRow("Form2.Label1")
            << u"Form2"_s << u"Label1"_s << QColor(Qt::black) << false << false;
        for (const char *name : {"Label1", "Label2", "Label3", "Label4", "Label5"})
            QTest::addRow("Form9.%s", name)
                << u"Form9"_s << QString::fromLatin1(name) << QColor(Qt::white) << true << false;
        // The two labels under the hidden portrait are the ones that wrap, which leads to the
        // fixed width branch in controls().
        for (const char *name : {"Label6", "Label7"})
            QTest::addRow("Form9.%s", name)
                << u"Form9"_s << QString::fromLatin1(name) << QColor(Qt::white) << true << true;
    }

    void labelColours()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(bool, transparent);
        QFETCH(bool, wordWrap);
        auto *label = qobject_cast<TextLabel *>(control(m_fixture->window(window), name));
        QVERIFY(label);
        // Read from the label's options and not from a rendering, so the test does not depend on
        // how letters are smoothed.
        QCOMPARE(label->options().textColor, colour);
        QCOMPARE(label->options().transparent, transparent);
        QCOMPARE(label->options().wordWrap, wordWrap);
        // The team heading paints the window's colour behind its letters, the key colour.
        if (!transparent)
            QVERIFY(!label->options().background.has_value());
    }

    // `picture` is the size of the image itself and `drawn` the size it takes in the control.
    // Three cases occur: stretched to the control, as Form1.Image1 at 745 x 529; scaled in
    // proportion; and left at its own size.
    void pictures_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("drawn");
        // clang-format off
        QTest::newRow("Form1.Image1") << u"Form1"_s << u"Image1"_s << QSize(1024, 768) << QSize(745, 529);
        // Drawn at its own size although the control is only 753 px wide, so part of the picture
        // lies outside it.
        QTest::newRow("Form1.Image2") << u"Form1"_s << u"Image2"_s << QSize(776, 451)  << QSize(776, 451);
        QTest::newRow("Form3.Image1") << u"Form3"_s << u"Image1"_s << QSize(359, 398)  << QSize(359, 398);
        // Scaled in proportion to the control of 321 x 393: the height is the limit, and 1944 *
        // 393 / 2592 = 294.75 is cut to 294.
        QTest::newRow("Form4.Image1") << u"Form4"_s << u"Image1"_s << QSize(1944, 2592) << QSize(294, 393);
        QTest::newRow("Form5.Image1") << u"Form5"_s << u"Image1"_s << QSize(900, 1200) << QSize(361, 497);
        QTest::newRow("Form6.Image1") << u"Form6"_s << u"Image1"_s << QSize(450, 600)  << QSize(450, 600);
        // The same rule with a height of 433: 1944 * 433 / 2592 = 324.75, cut to 324.
        QTest::newRow("Form7.Image1") << u"Form7"_s << u"Image1"_s << QSize(1944, 2592) << QSize(324, 433);
        // Stretched to fill the control. Kept in proportion, a width of 497 would give a height of
        // only 372.
        QTest::newRow("Form8.Image1") << u"Form8"_s << u"Image1"_s << QSize(3648, 2736) << QSize(497, 393);
        QTest::newRow("Form8.Image2") << u"Form8"_s << u"Image2"_s << QSize(640, 480)  << QSize(640, 480);
        QTest::newRow("Form8.Image3") << u"Form8"_s << u"Image3"_s << QSize(2592, 1944) << QSize(601, 409);
        QTest::newRow("Form8.Image4") << u"Form8"_s << u"Image4"_s << QSize(600, 450)  << QSize(600, 450);
        QTest::newRow("Form8.Image5") << u"Form8"_s << u"Image5"_s << QSize(600, 450)  << QSize(600, 450);
        QTest::newRow("Form8.Image6") << u"Form8"_s << u"Image6"_s << QSize(353, 391)  << QSize(353, 391);
        QTest::newRow("Form9.Image1") << u"Form9"_s << u"Image1"_s << QSize(700, 343)  << QSize(697, 385);
        // Here the width is the limit: 255 * 169 / 170 = 253.5, cut to 253, and the control's
        // remaining 4 px of height stay free.
        QTest::newRow("Form9.Image2") << u"Form9"_s << u"Image2"_s << QSize(170, 255)  << QSize(169, 253);
        // clang-format on
    }

    // The right picture in each control, placed by the display settings its layout gives.
    void pictures()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(QSize, picture);
        QFETCH(QSize, drawn);
        auto *box = qobject_cast<PictureBox *>(control(m_fixture->window(window), name));
        QVERIFY(box);
        // Tells the images apart by size, which catches a wrong resource where the sizes differ;
        // Form8.Image4 and Form8.Image5 share one size and cannot be told apart here.
        QCOMPARE(box->pictureSize(), picture);
        // The rectangle starts at the control's corner in every row, so a smaller picture is not
        // centred.
        QCOMPARE(box->destRect(), QRect(QPoint(0, 0), drawn));
    }

    // Needs no expected values of its own: the five pages have to agree on the settings written
    // out in memos().
    void memos_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *window : {"Form3", "Form4", "Form5", "Form6", "Form7"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    void memos()
    {
        QFETCH(QString, window);
        auto *memo = qobject_cast<Memo *>(control(m_fixture->window(window), u"Memo1"_s));
        QVERIFY(memo);
        // The text can be edited by the user, so later tests should not count on it after typing
        // into a memo.
        QVERIFY(!memo->isReadOnly());
        // Lines wrap at the memo's width; with both scroll bars switched off, this keeps a long
        // line readable.
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Base is the colour behind the text in an edit field; Window, checked for the forms,
        // would be the wrong role here.
        QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
    }

    void buttons_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<bool>("hand");
        // clang-format off
        QTest::newRow("Form2.SpeedButton1") << u"Form2"_s << u"SpeedButton1"_s << int(ButtonGlyph::None) << true;
        for (const char *window : {"Form3", "Form4", "Form5", "Form6", "Form7", "Form8"})
            QTest::addRow("%s.SpeedButton1", window) << QString::fromLatin1(window) << u"SpeedButton1"_s << int(ButtonGlyph::Back) << true;
        // clang-format on
    }

    void buttons()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(int, glyph);
        QFETCH(bool, hand);
        auto *button = qobject_cast<SpeedButton *>(control(m_fixture->window(window), name));
        QVERIFY(button);
        QCOMPARE(int(button->glyph()), glyph);
        // Reduced to yes or no, so a row needs no cursor shape of its own.
        QCOMPARE(button->cursor().shape() == Qt::PointingHandCursor, hand);
    }

    // `kind` travels as a number and is cast back for the glyph check in bitButtons().
    void bitButtons_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("wordWrap");
        QTest::newRow("Form8.BitBtn1")
            << u"Form8"_s << u"BitBtn1"_s << int(BitBtnKind::All) << false;
        QTest::newRow("Form9.BitBtn1")
            << u"Form9"_s << u"BitBtn1"_s << int(BitBtnKind::Custom) << true;
        QTest::newRow("Form9.BitBtn2")
            << u"Form9"_s << u"BitBtn2"_s << int(BitBtnKind::Retry) << false;
        QTest::newRow("Form9.BitBtn3")
            << u"Form9"_s << u"BitBtn3"_s << int(BitBtnKind::Custom) << true;
    }

    void bitButtons()
    {
        QFETCH(QString, window);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(bool, wordWrap);
        auto *button = qobject_cast<BitBtn *>(control(m_fixture->window(window), name));
        QVERIFY(button);
        QCOMPARE(int(button->kind()), kind);
        QCOMPARE(button->wordWrap(), wordWrap);
        // A custom button brings no picture, while the other kinds do: Form9.BitBtn2, of kind
        // Retry, must have a glyph and Form9.BitBtn1 must not.
        QCOMPARE(button->preparedGlyph().isNull(), BitBtnKind(kind) == BitBtnKind::Custom);
        // Qt lets a default or auto-default button react to Enter in a dialog, so both settings
        // have to be off for Enter to leave these buttons alone.
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    }

    void teamWindowCursors()
    {
        TFormBase *form = m_fixture->window(u"Form2"_s);
        // The heading shows the hand although it is a label, while the four numbered buttons keep
        // the plain arrow.
        QCOMPARE(control(form, u"Label1"_s)->cursor().shape(), Qt::PointingHandCursor);
        for (const char *name : {"Button1", "Button2", "Button3", "Button4"})
            QCOMPARE(control(form, QString::fromLatin1(name))->cursor().shape(), Qt::ArrowCursor);
    }

    void galleryList()
    {
        auto *combo
            = qobject_cast<QComboBox *>(control(m_fixture->window(u"Form8"_s), u"ComboBox1"_s));
        QVERIFY(combo);
        // Needed for the first text: a list that is not editable could show only one of its items.
        QVERIFY(combo->isEditable());
        // No item is chosen at the start; "Колледж" is merely the text in the edit field.
        QCOMPARE(combo->currentIndex(), -1);
        // More than the five items, so the open list shows them without scrolling.
        QCOMPARE(combo->maxVisibleItems(), 8);
        QCOMPARE(combo->view()->sizeHintForRow(0), 24);
        // The last of the five items. Qt gives -1 for a row that does not exist, so this also
        // fails if the list is too short.
        QCOMPARE(combo->view()->sizeHintForRow(4), 24);
        QCOMPARE(combo->palette().color(QPalette::Base), QColor(Qt::white));
    }

private:
    // Lives from initTestCase() to cleanupTestCase(); a window once polished or shown stays so for
    // the tests that follow.
    std::unique_ptr<WindowSetFixture> m_fixture;
};

// Creates the application object before the test class runs, which the fixture's windows require.
QTEST_MAIN(TestFormLayouts)
#include "tst_formlayouts.moc"
