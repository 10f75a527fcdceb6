// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/messageboxes.h"
#include "support/boxanswerer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace { } // namespace

// The message boxes on a real X server, with openbox and without a window manager, as the user
// meets them over one of the program's tool windows: centred on the screen, and once closed the
// user types on where the box broke in.
class TestBoxFocus final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void boxGivesTheFocusBack_data();
    void boxGivesTheFocusBack();
    void boxIsCentred_data();
    void boxIsCentred();

private:
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<QWidget> m_tool;
    QLineEdit *m_field = nullptr;
};

void TestBoxFocus::initTestCase()
{
    QApplication::setApplicationName(u"Show"_s);
}

void TestBoxFocus::init()
{
    // A main window and one of the program's other windows, borderless tool windows as they are.
    m_main = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::Window);
    m_main->setGeometry(100, 100, 700, 500);
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_tool = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    m_tool->setGeometry(200, 200, 400, 200);
    auto *layout = new QVBoxLayout(m_tool.get());
    m_field = new QLineEdit(m_tool.get());
    layout->addWidget(m_field);
    m_tool->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_tool.get()));
    m_tool->raise();
    m_tool->activateWindow();
    m_field->setFocus();
    QTRY_COMPARE(QApplication::activeWindow(), m_tool.get());
}

void TestBoxFocus::cleanup()
{
    m_field = nullptr;
    m_tool.reset();
    m_main.reset();
}

void TestBoxFocus::boxGivesTheFocusBack_data()
{
    QTest::addColumn<bool>("plain");
    QTest::newRow("default error box") << false;
    QTest::newRow("plain message box") << true;
}

void TestBoxFocus::boxGivesTheFocusBack()
{
    QFETCH(bool, plain);
    bool answered = false;
    BoxAnswerer answerer;
    answerer.setAnswerKey(Qt::Key_Return);
    answerer.setInspect([&answered](QMessageBox *) { answered = true; });
    if (plain)
        MessageBoxes::showPlain(u"Не заполнено поле FROM!"_s);
    else
        MessageBoxes::showDefaultError(u"Запись не сохранена: файл базы данных занят"_s);
    QVERIFY(answered);
    // The window the user was typing in takes the keys again, not the main window.
    QTRY_COMPARE(QApplication::activeWindow(), m_tool.get());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_field));
    QTest::keyClicks(m_field, u"next"_s);
    QCOMPARE(m_field->text(), u"next"_s);
}

void TestBoxFocus::boxIsCentred_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("short") << u"Не заполнено поле SELECT!"_s;
    // A text the box breaks into lines: its size is known only once it is shown.
    QTest::newRow("long") << u"ADOTable1: Запись не сохранена: пока она была на экране, другая "
                             u"программа изменила её в файле: в поле «Имя» в файле теперь "
                             u"«Лидия», у вас — «Ладия». Остальные поля строки теперь показывают "
                             u"данные из файла. Чтобы всё же сохранить ваше значение, снова "
                             u"перейдите на другую строку; Esc отменяет изменение."_s;
}

void TestBoxFocus::boxIsCentred()
{
    QFETCH(QString, message);
    QRect shown;
    BoxAnswerer answerer;
    answerer.setAnswerKey(Qt::Key_Return);
    answerer.setInspect([&shown](QMessageBox *box) {
        QTest::qWait(200);
        shown = box->frameGeometry();
    });
    MessageBoxes::showDefaultError(message);
    QVERIFY(shown.isValid());
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // The window manager's title bar may shift it a little, never by much.
    QVERIFY2(qAbs(shown.center().x() - centre.x()) <= 12
                 && qAbs(shown.center().y() - centre.y()) <= 24,
             qPrintable(u"box at %1,%2 %3×%4, screen centre %5,%6"_s.arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())
                            .arg(centre.x())
                            .arg(centre.y())));
}

QTEST_MAIN(TestBoxFocus)
#include "tst_boxfocus.moc"
