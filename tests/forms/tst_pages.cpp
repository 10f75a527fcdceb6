// SPDX-License-Identifier: GPL-3.0-or-later
// The curator page, the college gallery and the credits window: their handlers' sequences, the
// gallery choosing by the selected item alone, the supervisor block, which presses drag, and
// which "Назад" resets the main window's view.
#include "forms/Unit1.h"
#include "forms/Unit3.h"
#include "forms/Unit8.h"
#include "forms/Unit9.h"
#include "ui/bitbtn.h"
#include "ui/dropdowncombobox.h"
#include "ui/memo.h"
#include "ui/picturebox.h"
#include "ui/speedbutton.h"
#include "ui/textlabel.h"
#include "windowsetfixture.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

// Lists the gallery's unhidden photos in the fixed order Image1 to Image6, so Image6 comes last in
// the expected lists. isHidden() looks at the photo's own state, so the answer does not depend on
// the window being on screen.
QStringList shownPhotos()
{
    QStringList names;
    for (PictureBox *photo :
         {Form8->Image1, Form8->Image2, Form8->Image3, Form8->Image4, Form8->Image5, Form8->Image6})
        if (!photo->isHidden())
            names << photo->objectName();
    return names;
}

// Names the unhidden widgets directly inside the credits window's client area, in child order.
// Children that are not widgets are passed over. The expected lists compare order too, so
// creating, raising or lowering controls differently would change the result.
QStringList shownOnCredits()
{
    QStringList names;
    const QObjectList children = Form9->client()->children();
    for (QObject *child : children)
        if (auto *widget = qobject_cast<QWidget *>(child); widget && !widget->isHidden())
            names << widget->objectName();
    return names;
}

} // namespace

// Drives the curator page (Form3), the gallery (Form8) and the credits window (Form9) with clicks,
// keys and main window actions, then checks visibility, selection, focus and the signals that
// controls emit. The forms are reached through global pointers, which are usable only while the
// fixture exists. Qt Test runs init and cleanup around every test function and every data row, so
// each starts with a new window set and the main window already shown. Tests about lasting state
// therefore hide and reopen a window within one function.
class TestPages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowSetFixture>();
        Form1->Show();
    }
    void cleanup() { m_fixture.reset(); }

    // "Назад" on the curator page resets the main window to its home view; on the gallery and
    // the credits window it leaves the view as it was.
    void backButtons_data()
    {
        // `opener` names an action of the main window and `back` a button on the opened window.
        // `schedule` says whether the main window is switched to its schedule view first,
        // `scheduleAfter` whether that view is expected afterwards.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("back");
        QTest::addColumn<bool>("schedule");
        QTest::addColumn<bool>("scheduleAfter");
        // clang-format off
        QTest::newRow("curator from schedule") << u"Form3"_s << u"N3"_s << u"SpeedButton1"_s << true << false;
        // Each window is opened through two different actions, one per starting view. Only the
        // rows that start from the schedule can tell a reset from a view left alone.
        QTest::newRow("curator from home") << u"Form3"_s << u"N4"_s << u"SpeedButton1"_s << false << false;
        QTest::newRow("gallery from schedule") << u"Form8"_s << u"N7"_s << u"SpeedButton1"_s << true << true;
        QTest::newRow("gallery from home") << u"Form8"_s << u"N10"_s << u"SpeedButton1"_s << false << false;
        QTest::newRow("credits from schedule") << u"Form9"_s << u"N8"_s << u"BitBtn3"_s << true << true;
        QTest::newRow("credits from home") << u"Form9"_s << u"N9"_s << u"BitBtn3"_s << false << false;
        // clang-format on
    }

    void backButtons()
    {
        QFETCH(QString, window);
        QFETCH(QString, opener);
        QFETCH(QString, back);
        QFETCH(bool, schedule);
        QFETCH(bool, scheduleAfter);
        // Without this the main window stays in its home view, where Image1 is visible and Image2
        // is not.
        if (schedule)
            Form1->N1->trigger();
        Form1->findChild<QAction *>(opener)->trigger();
        TFormBase *form = m_fixture->window(window);
        QVERIFY(QTest::qWaitForWindowActive(form));
        clickControl(form, back);
        // The opened window must be hidden by now, not merely behind the main one.
        QCOMPARE(m_fixture->visibleWindows(), QStringList{u"Form1"_s});
        // The window manager passes activation on in its own time, so this is polled.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form1));
        QCOMPARE(Form1->Image2->isVisible(), scheduleAfter);
        QCOMPARE(Form1->Image1->isVisible(), !scheduleAfter);
    }

    // The curator page's popup menu is the main window's, on every control but the memo.
    void curatorPopupMenu()
    {
        Form3->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        QMenu *menu = Form1->PopupMenu1;
        // One point is on a button, the other on the photo. The menu must be closed and gone
        // before the next press, or the second check could see the first menu.
        for (const QPoint at : {Form3->SpeedButton1->geometry().center(), QPoint(100, 100)}) {
            clickAt(Form3, at, Qt::RightButton);
            QTRY_VERIFY(menu->isVisible());
            menu->close();
            QTRY_VERIFY(!menu->isVisible());
        }
        // "Куратор" there brings the still open page forward.
        clickAt(Form3, Form3->SpeedButton1->geometry().center(), Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        // The click lands on the entry's own rectangle inside the menu, so the entry is chosen as
        // a user would choose it and not by calling trigger().
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Form1->N4).center());
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, u"Form3"_s}));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(Form3));
    }

    void curatorMemoHasItsOwnMenu()
    {
        Form3->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        clickAt(Form3, Form3->Memo1->geometry().center(), Qt::RightButton);
        // The cast gives null both when no popup is open and when the popup is not a menu, so this
        // waits until a real menu appears.
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QVERIFY(QApplication::activePopupWidget() != Form1->PopupMenu1);
        QVERIFY(!Form1->PopupMenu1->isVisible());
        // An open popup takes mouse input, so it is closed before the test ends.
        QApplication::activePopupWidget()->close();
    }

    void curatorPhotoDrags()
    {
        Form3->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        // The test counts presses that reach the photo and does not measure any movement of the
        // window. Two clicks on the photo bring the count to 2, and the click on the button must
        // leave it there.
        QSignalSpy photoDowns(Form3->Image1, &SurfaceControl::mouseDown);
        clickAt(Form3, QPoint(100, 100));
        clickAt(Form3, QPoint(352, 399)); // the control's uncovered strip
        QCOMPARE(photoDowns.count(), 2);
        clickAt(Form3, Form3->SpeedButton1->geometry().center());
        QCOMPARE(photoDowns.count(), 2);
    }

    void memoEditsSurvive()
    {
        Form3->Show();
        // Selecting everything first makes the typed word replace the whole text, so exactly one
        // line is expected at the end.
        Form3->Memo1->selectAll();
        typeText(Form3->Memo1, u"другой"_s);
        clickControl(Form3, u"SpeedButton1"_s);
        // "Назад" has hidden the page, and this action shows the same Form3 object again, with the
        // memo's contents still in it.
        Form1->N3->trigger();
        QCOMPARE(Form3->Memo1->lines(), QStringList{u"другой"_s});
    }

    // Each step: "pick:k" selects list item k as the list does, "type:text" types over the
    // field's text, "enter" presses Enter in it, "ok" clicks "ОК".
    void gallery_data()
    {
        // `shown` is the list of photos visible after the last step, and `index` the combo box's
        // selection then, with -1 for none.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("index");
        // Image6 stays shown in every row. The steps affect only Image1 to Image5, of which at
        // most one is visible.
        const QString fixed = u"Image6"_s;
        // clang-format off
        QTest::newRow("ОК before any pick") << QStringList{u"ok"_s} << QStringList{fixed} << -1;
        QTest::newRow("Фото1") << QStringList{u"pick:0"_s, u"ok"_s} << QStringList{u"Image1"_s, fixed} << 0;
        QTest::newRow("Фото2") << QStringList{u"pick:1"_s, u"ok"_s} << QStringList{u"Image2"_s, fixed} << 1;
        QTest::newRow("Фото3") << QStringList{u"pick:2"_s, u"ok"_s} << QStringList{u"Image3"_s, fixed} << 2;
        QTest::newRow("Фото4") << QStringList{u"pick:3"_s, u"ok"_s} << QStringList{u"Image4"_s, fixed} << 3;
        QTest::newRow("Фото5") << QStringList{u"pick:4"_s, u"ok"_s} << QStringList{u"Image5"_s, fixed} << 4;
        // The second "ОК" must hide Image3 as well as show Image1, or both would be listed.
        QTest::newRow("Фото3 then Фото1") << QStringList{u"pick:2"_s, u"ok"_s, u"pick:0"_s, u"ok"_s} << QStringList{u"Image1"_s, fixed} << 0;
        // The selection is already 2, but the photo changes only on "ОК".
        QTest::newRow("pick without ОК") << QStringList{u"pick:2"_s} << QStringList{fixed} << 2;
        QTest::newRow("ОК twice") << QStringList{u"pick:3"_s, u"ok"_s, u"ok"_s} << QStringList{u"Image4"_s, fixed} << 3;
        // The text equals item 1's, yet the index stays -1: a photo is chosen by selection and not
        // by matching text.
        QTest::newRow("typed item text selects nothing") << QStringList{u"type:Фото2"_s, u"ok"_s} << QStringList{fixed} << -1;
        QTest::newRow("typed item text and Enter") << QStringList{u"type:Фото2"_s, u"enter"_s, u"ok"_s} << QStringList{fixed} << -1;
        // Picking sets the index to 1 and typing drops it to -1, so "ОК" finds no selection and no
        // photo appears.
        QTest::newRow("typing after a pick clears it") << QStringList{u"pick:1"_s, u"type:5"_s, u"ok"_s} << QStringList{fixed} << -1;
        // "ОК" with no selection leaves the photos alone. Image5 from the first "ОК" stays,
        // although the index has gone from 4 to -1.
        QTest::newRow("typed text keeps the photo shown") << QStringList{u"pick:4"_s, u"ok"_s, u"type:x"_s, u"ok"_s} << QStringList{u"Image5"_s, fixed} << -1;
        // clang-format on
    }

    void gallery()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        QFETCH(int, index);
        Form8->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form8));
        DropDownComboBox *combo = Form8->ComboBox1;
        // The gallery opens with the focus in the combo box.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(combo));
        for (const QString &step : std::as_const(steps)) {
            if (step == u"ok") {
                clickControl(Form8, u"BitBtn1"_s);
            } else if (step == u"enter") {
                // In a standard editable combo box Enter can add the typed text or select a
                // matching item. The rows with this step expect neither.
                QTest::keyClick(combo, Qt::Key_Return);
            } else if (step.startsWith(u"pick:")) {
                // Down from no selection reaches item 0; the list moves one item per key.
                combo->setFocus();
                // Both prefixes, "pick:" and "type:", are five characters long, so "pick:3" leaves
                // "3".
                const int target = step.mid(5).toInt();
                // From -1, target 2 takes three presses of Down. Going from 2 back to 0 takes two
                // of Up in the loop below. Just one of the two loops runs for a given step.
                while (combo->currentIndex() < target)
                    QTest::keyClick(combo, Qt::Key_Down);
                while (combo->currentIndex() > target)
                    QTest::keyClick(combo, Qt::Key_Up);
                // Moving through the list must also put the item's text in the field.
                QCOMPARE(combo->currentText(), combo->itemText(target));
            } else if (step.startsWith(u"type:")) {
                // The typed text replaces the field's.
                combo->setFocus();
                combo->lineEdit()->selectAll();
                typeText(combo, step.mid(5));
                QCOMPARE(combo->currentText(), step.mid(5));
            }
        }
        QCOMPARE(shownPhotos(), shown);
        QCOMPARE(combo->currentIndex(), index);
        // No step, typing and Enter included, may add an item to the list or remove one.
        QCOMPARE(combo->count(), 5);
    }

    void typedTextStaysInTheField()
    {
        Form8->Show();
        DropDownComboBox *combo = Form8->ComboBox1;
        // Starting from a selected item shows that typing clears the selection, since the index
        // must go from 1 to -1.
        combo->setCurrentIndex(1);
        combo->lineEdit()->selectAll();
        typeText(combo, u"Фото"_s);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), u"Фото"_s);
        // All five items begin with these four letters. A cursor at 4 and unchanged text show that
        // no completion was filled in.
        QCOMPARE(combo->lineEdit()->cursorPosition(), 4);
        // The field now reads exactly like item 2, and even Enter must not turn that into a
        // selection.
        typeText(combo, u"3"_s);
        QCOMPARE(combo->currentText(), u"Фото3"_s);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), u"Фото3"_s);
        // Nothing typed was added to the list.
        QCOMPARE(combo->count(), 5);
    }

    // Leaving the field, or the window, with an item's text typed in selects nothing either.
    void typedTextSurvivesLeaving()
    {
        Form1->N7->trigger();
        QVERIFY(QTest::qWaitForWindowActive(Form8));
        DropDownComboBox *combo = Form8->ComboBox1;
        combo->lineEdit()->selectAll();
        typeText(combo, u"Фото4"_s);
        clickControl(Form8, u"SpeedButton1"_s);
        QVERIFY(!Form8->isVisible());
        // Losing the focus is the moment when an editable field could match its text to an item.
        // The test waits for it before reopening the window.
        QTRY_VERIFY(QApplication::focusWidget() != combo);
        Form1->N10->trigger();
        QVERIFY(QTest::qWaitForWindowActive(Form8));
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->currentText(), u"Фото4"_s);
        // The typed text is still in the field, but with index -1 "ОК" shows no further photo.
        clickControl(Form8, u"BitBtn1"_s);
        QCOMPARE(shownPhotos(), QStringList{u"Image6"_s});
    }

    // A pick from the open list, as the user makes it.
    void pickFromTheOpenList()
    {
        Form8->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form8));
        DropDownComboBox *combo = Form8->ComboBox1;
        combo->showPopup();
        QAbstractItemView *list = combo->view();
        QTRY_VERIFY(list->isVisible());
        const QModelIndex third = combo->model()->index(2, 0);
        // This only moves the highlight in the open list. The Return key below makes the choice,
        // closes the list and sets the combo box's index to 2.
        list->setCurrentIndex(third);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(combo->currentIndex(), 2);
        QCOMPARE(combo->currentText(), u"Фото3"_s);
        clickControl(Form8, u"BitBtn1"_s);
        QCOMPARE(shownPhotos(), (QStringList{u"Image3"_s, u"Image6"_s}));
    }

    // Every shown picture moves the gallery; Image4 also on its click; hidden photos take no
    // presses.
    void galleryDragControls()
    {
        Form8->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form8));
        // The spies are connected before the first click, and their counts add up over the whole
        // test. Each later number includes the earlier clicks.
        QSignalSpy fixedDowns(Form8->Image6, &SurfaceControl::mouseDown);
        QSignalSpy photoDowns(Form8->Image4, &SurfaceControl::mouseDown);
        QSignalSpy photoClicks(Form8->Image4, &SurfaceControl::clicked);
        // Image4 covers this point but is still hidden, so it must not report a press.
        clickAt(Form8, QPoint(300, 200));
        QCOMPARE(photoDowns.count(), 0);
        clickAt(Form8, QPoint(800, 200));
        QCOMPARE(fixedDowns.count(), 1);

        // The index is set directly, since picking by key or from the list has its own tests.
        // Index 3 makes "ОК" show Image4.
        Form8->ComboBox1->setCurrentIndex(3);
        clickControl(Form8, u"BitBtn1"_s);
        clickAt(Form8, QPoint(300, 200));
        // One click at the same point now gives one press signal and one click signal.
        QCOMPARE(photoDowns.count(), 1);
        QCOMPARE(photoClicks.count(), 1);
        clickAt(Form8, QPoint(624, 200)); // Image6 lies over Image5's and Image4's last columns
        QCOMPARE(fixedDowns.count(), 2);
    }

    void galleryPopupMenuAndFieldMenu()
    {
        Form8->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form8));
        QMenu *menu = Form1->PopupMenu1;
        // Each round waits for the menu to close, so the next one proves that its own button
        // opened it.
        for (const QString &name : {u"SpeedButton1"_s, u"BitBtn1"_s}) {
            clickAt(Form8, control(Form8, name)->geometry().center(), Qt::RightButton);
            QTRY_VERIFY(menu->isVisible());
            menu->close();
            QTRY_VERIFY(!menu->isVisible());
        }
        // The field has its standard editing menu.
        clickAt(Form8, QPoint(40, 24), Qt::RightButton);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QVERIFY(QApplication::activePopupWidget() != menu);
        QVERIFY(!menu->isVisible());
        QApplication::activePopupWidget()->close();
    }

    void galleryKeepsItsStateAcrossHideAndShow()
    {
        Form1->N7->trigger();
        Form8->ComboBox1->setCurrentIndex(4);
        clickControl(Form8, u"BitBtn1"_s);
        // The window is moved so that reopening it at its first position would be noticed.
        Form8->move(30, 40);
        clickControl(Form8, u"SpeedButton1"_s);
        QVERIFY(!Form8->isVisible());
        // The window was opened with one action and is reopened with the other. Both must lead to
        // the same window, with its position, photo and selection kept.
        Form1->N10->trigger();
        QCOMPARE(Form8->pos(), QPoint(30, 40));
        QCOMPARE(shownPhotos(), (QStringList{u"Image5"_s, u"Image6"_s}));
        QCOMPARE(Form8->ComboBox1->currentText(), u"Фото5"_s);
    }

    void creditsFirstShownAtItsDesignPosition()
    {
        Form1->N8->trigger();
        QCOMPARE(Form9->pos(), QPoint(202, 127));
        // Wider than the desktop, the gallery's centred position is 0 across.
        Form1->N7->trigger();
        const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
        // 983 is the width used for centring. A desktop 1280 wide gives (1280 - 983) / 2 = 148,
        // while 800 gives -91, which is raised to 0.
        QCOMPARE(Form8->x(), std::max(0, (desktop.width() - 983) / 2));
    }

    void supervisorBlock_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QStringList>("shown");
        // The names stand in child order, because the comparison is sensitive to order. In the
        // longer list below, the block's four controls sit among the others and not at the end.
        const QStringList base{u"Image1"_s, u"Label1"_s, u"Label2"_s,  u"Label3"_s,
                               u"Label4"_s, u"Label5"_s, u"BitBtn1"_s, u"BitBtn3"_s};
        const QStringList block{u"Image1"_s, u"Label1"_s,  u"Label2"_s,  u"Label3"_s,
                                u"Label4"_s, u"Label5"_s,  u"Image2"_s,  u"Label6"_s,
                                u"Label7"_s, u"BitBtn1"_s, u"BitBtn2"_s, u"BitBtn3"_s};
        // clang-format off
        QTest::newRow("at start") << QStringList{} << base;
        QTest::newRow("Наш руководитель") << QStringList{u"BitBtn1"_s} << block;
        // A second press must not work as a toggle: the block stays shown.
        QTest::newRow("Наш руководитель twice") << QStringList{u"BitBtn1"_s, u"BitBtn1"_s} << block;
        QTest::newRow("скрыть") << QStringList{u"BitBtn1"_s, u"BitBtn2"_s} << base;
        QTest::newRow("shown again") << QStringList{u"BitBtn1"_s, u"BitBtn2"_s, u"BitBtn1"_s} << block;
        // clang-format on
    }

    void supervisorBlock()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, shown);
        Form9->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form9));
        for (const QString &name : std::as_const(clicks))
            clickControl(Form9, name);
        QCOMPARE(shownOnCredits(), shown);
        // The buttons change only what is inside the credits window, so no other window may open
        // or close.
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, u"Form9"_s}));
    }

    // The block shows and hides in its order: photo, surname, name, "скрыть".
    void supervisorBlockOrder()
    {
        // The window is shown before the filters go on, so its own opening adds nothing to the
        // recorded order.
        Form9->Show();
        QStringList order;
        // Records when a watched control is itself shown or hidden. The ToParent events report a
        // change in the control's own state, whereas plain Show and Hide also arrive when a parent
        // changes. Returning false lets each event continue to the control.
        struct Watch : QObject
        {
            QStringList *order;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::ShowToParent)
                    order->append(u"show "_s + watched->objectName());
                if (event->type() == QEvent::HideToParent)
                    order->append(u"hide "_s + watched->objectName());
                return false;
            }
        } watch;
        // The filter writes through this pointer, so it must be set before the filter is
        // installed. `order` is declared before `watch` and so outlives it.
        watch.order = &order;
        for (QWidget *widget : std::initializer_list<QWidget *>{Form9->Image2, Form9->Label6,
                                                                Form9->Label7, Form9->BitBtn2})
            widget->installEventFilter(&watch);
        clickControl(Form9, u"BitBtn1"_s);
        clickControl(Form9, u"BitBtn2"_s);
        QCOMPARE(
            order,
            (QStringList{u"show Image2"_s, u"show Label6"_s, u"show Label7"_s, u"show BitBtn2"_s,
                         u"hide Image2"_s, u"hide Label6"_s, u"hide Label7"_s, u"hide BitBtn2"_s}));
    }

    void supervisorBlockSurvivesBack()
    {
        Form1->N9->trigger();
        clickControl(Form9, u"BitBtn1"_s);
        clickControl(Form9, u"BitBtn3"_s);
        QVERIFY(!Form9->isVisible());
        // Opened through N9, the window is reopened through N8 and must still have the block
        // showing.
        Form1->N8->trigger();
        // isVisible() is true only if the window is shown as well, so this checks both the
        // reopening and the kept state.
        QVERIFY(Form9->Image2->isVisible());
        QVERIFY(Form9->BitBtn2->isVisible());
    }

    // Only the uncovered background picture moves the window; a press on a label's rectangle,
    // between its letters too, goes to the label.
    void creditsPresses_data()
    {
        // Points on a label are from its left or, when negative, from its right end.
        QTest::addColumn<QString>("target");
        // For Image1 the point is in window coordinates. For a label it is an offset, and a
        // negative x counts from the right end.
        QTest::addColumn<QPoint>("at");
        QTest::newRow("background") << u"Image1"_s << QPoint(300, 100);
        QTest::newRow("beside a role line") << u"Image1"_s << QPoint(340, 240);
        QTest::newRow("heading") << u"Label1"_s << QPoint(2, 3);
        QTest::newRow("role line start") << u"Label3"_s << QPoint(1, 3);
        // On a label 100 wide, -2 becomes x = 98, still inside the rectangle at its far end.
        QTest::newRow("role line end") << u"Label5"_s << QPoint(-2, 10);
        QTest::newRow("surname under the photo") << u"Label6"_s << QPoint(3, 3);
    }

    void creditsPresses()
    {
        QFETCH(QString, target);
        QFETCH(QPoint, at);
        Form9->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form9));
        // Label6 belongs to the supervisor block and is hidden at first, so the block is opened
        // for every row.
        clickControl(Form9, u"BitBtn1"_s);
        QWidget *expected = control(Form9, target);
        // Label offsets are turned into window coordinates using the label's actual geometry, so
        // the points follow its size and position.
        if (target != u"Image1")
            at = expected->geometry().topLeft()
                + QPoint(at.x() < 0 ? expected->width() + at.x() : at.x(), at.y());
        // A point outside the control would test some other control, so that case fails here.
        QVERIFY(expected->geometry().contains(at));
        QSignalSpy backgroundDowns(Form9->Image1, &SurfaceControl::mouseDown);
        // static_cast checks nothing at run time, so every target named in the data must be a
        // SurfaceControl. For Image1 both spies watch the same object, which is why each then
        // counts 1.
        QSignalSpy targetDowns(static_cast<SurfaceControl *>(expected), &SurfaceControl::mouseDown);
        clickAt(Form9, at);
        QCOMPARE(targetDowns.count(), 1);
        QCOMPARE(backgroundDowns.count(), target == u"Image1" ? 1 : 0);
    }

    void creditsPopupOnlyOnTheBackground()
    {
        Form9->Show();
        QVERIFY(QTest::qWaitForWindowActive(Form9));
        QMenu *menu = Form1->PopupMenu1;
        clickAt(Form9, QPoint(450, 195), Qt::RightButton); // the heading
        clickAt(Form9, Form9->BitBtn1->geometry().center(), Qt::RightButton);
        // That something does not happen cannot be polled for, so a short wait gives a late menu
        // time to appear. The single check after it covers both right clicks above.
        QTest::qWait(50);
        QVERIFY(!menu->isVisible());
        clickAt(Form9, QPoint(100, 100), Qt::RightButton);
        QTRY_VERIFY(menu->isVisible());
        // Choosing N5 from the menu opens Form2, while the credits window stays open beside it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Form1->N5).center());
        QCOMPARE(m_fixture->visibleWindows(), (QStringList{u"Form1"_s, u"Form2"_s, u"Form9"_s}));
    }

private:
    std::unique_ptr<WindowSetFixture> m_fixture;
};

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
