// The program's quitting state and the dialogs' test answers, each kept by its own object: a
// Quitting, and the window a box is asked over.
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QWidget>
#include <QtTest>
#include <csignal>
#include <optional>

#include "app/shell/dialogs.h"
#include "app/starting/quitting.h"
#include "web/page_fetch.h"

using shell::DialogAnswers;
using shell::FileDialog;
using shell::MessageBox;
using shell::Quitting;

namespace {

using Answer = std::optional<QMessageBox::StandardButton>;

QCoro::Task<> askInto(QWidget* parent, QString objectName, Answer* answer) {
    *answer = co_await MessageBox::ask(parent,
                                       {QMessageBox::Question, QStringLiteral("title"),
                                        QStringLiteral("text"), QMessageBox::Ok | QMessageBox::Cancel},
                                       objectName);
}

QCoro::Task<> chooseInto(QWidget* parent, std::optional<QString>* path) {
    *path = co_await FileDialog::chooseFile(parent, QStringLiteral("种子文件(*.torrent)"),
                                            QStringLiteral("dialog"));
}

}  // namespace

class QuittingDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { web::allowFetchesAgain(); }

    // Each way in begins quitting: the state is the object's, and it aborts the fetches.
    void everyWayInBeginsQuitting() {
        for (int way = 0; way < 3; ++way) {
            Quitting quitting;
            quitting.abortFetchesWith([] { web::abortAllFetches(); });  // as the program hands it over
            QVERIFY(!quitting.underway());
            if (way == 0) {
                quitting.now(0);
            } else if (way == 1) {
                QEvent quit(QEvent::Quit);  // the last window closed
                QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
            } else {
                std::raise(SIGTERM);
                // Known at once, before the loop's turn: a request taken meanwhile is not started.
                QVERIFY(quitting.underway());
                QVERIFY(!web::fetchesAborted());
                // The rest of quitting runs from the loop, through the signal's pipe.
                QTRY_VERIFY(web::fetchesAborted());
            }
            QVERIFY2(quitting.underway(), qPrintable(QString::number(way)));
            QVERIFY(web::fetchesAborted());
            web::allowFetchesAgain();
        }
    }

    // The fetches' abort flag is not the program's state: a new run's Quitting starts afresh.
    void quittingIsNotTheFetchesAbortFlag() {
        web::abortAllFetches();
        Quitting quitting;
        QVERIFY(!quitting.underway());
        {
            Quitting earlier;
            earlier.now(0);
            QVERIFY(earlier.underway());
        }
        Quitting later;
        QVERIFY(!later.underway());
    }

    // Answers given for one window answer the boxes asked over it and its children, in order, and
    // no box of another window.
    void answersBelongToTheirWindow() {
        QWidget first, second;
        auto* child = new QWidget(&first);
        first.show();
        second.show();
        DialogAnswers::of(child).setNextAnswer(QMessageBox::Cancel);
        DialogAnswers::of(&first).setNextAnswer(QMessageBox::Ok);
        QCOMPARE(&DialogAnswers::of(child), &DialogAnswers::of(&first));

        Answer fromChild, fromFirst, fromSecond;
        askInto(&second, QStringLiteral("second box"), &fromSecond);
        askInto(child, QStringLiteral("first box"), &fromChild);
        QVERIFY(!fromChild);  // the answer comes from the loop, never inside ask()
        QTRY_COMPARE(fromChild, Answer(QMessageBox::Cancel));
        askInto(&first, QStringLiteral("first box"), &fromFirst);
        QTRY_COMPARE(fromFirst, Answer(QMessageBox::Ok));
        QCOMPARE(DialogAnswers::of(&first).lastAnswered()->title, QStringLiteral("title"));

        // The other window's box is shown for the user, and nothing answered it meanwhile.
        QMessageBox* shown = MessageBox::openBox(QStringLiteral("second box"));
        QVERIFY(shown);
        QVERIFY(!fromSecond);
        QVERIFY(!DialogAnswers::of(&second).lastAnswered());
        shown->button(QMessageBox::Cancel)->click();
        QTRY_COMPARE(fromSecond, Answer(QMessageBox::Cancel));
        QTRY_VERIFY(!MessageBox::openBox(QStringLiteral("second box")));
    }

    // File names queue the same way; answers go with their window.
    void fileNamesQueueAndGoWithTheWindow() {
        std::optional<QString> chosen, cancelled;
        {
            QWidget window;
            DialogAnswers& answers = DialogAnswers::of(&window);
            answers.setNextFileName(QStringLiteral("/tmp/a.torrent"));
            answers.setNextFileName(QString());
            chooseInto(&window, &chosen);
            chooseInto(&window, &cancelled);
            QTRY_VERIFY(chosen && cancelled);
            QCOMPARE(*chosen, QStringLiteral("/tmp/a.torrent"));
            QCOMPARE(*cancelled, QString());
            QCOMPARE(answers.lastFilter(), QStringLiteral("种子文件(*.torrent)"));
            answers.setNextAnswer(QMessageBox::Ok);  // left unused
        }
        QWidget next;
        QVERIFY(!DialogAnswers::of(&next).lastFilter());
        QVERIFY(!DialogAnswers::of(&next).lastAnswered());
    }
};

QTEST_MAIN(QuittingDialogsTest)
#include "quitting_dialogs_test.moc"
