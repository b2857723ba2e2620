// The line of changes waiting for their answers: each answer goes to the
// oldest change waiting under its key, once; keys are apart.
#include <core/processobjects.h>
#include <projects/answerline.h>

#include <support/testregistry.h>

#include <QtTest>

class TestAnswerLine : public QObject
{
    Q_OBJECT
private slots:
    void eachAnswerGoesToTheOldestWaiting()
    {
        const QString key = QStringLiteral("test line a");
        const qint64 first = answerline::join(key);
        const qint64 second = answerline::join(key);
        const qint64 other = answerline::join(QStringLiteral("test line b"));
        QVERIFY(first != second);
        // The later one waits for the first answer to be taken.
        QVERIFY(!answerline::takeIfFirst(key, second));
        QVERIFY(answerline::takeIfFirst(key, first));
        QVERIFY(!answerline::takeIfFirst(key, first));
        QVERIFY(answerline::takeIfFirst(key, second));
        QVERIFY(!answerline::takeIfFirst(key, second));
        // Another key's line is its own.
        QVERIFY(!answerline::takeIfFirst(key, other));
        QVERIFY(answerline::takeIfFirst(QStringLiteral("test line b"), other));
    }

    // A change whose answer never came (its page closed, then the user
    // logged out) holds no line of the next session: the next change under
    // the same key takes the next answer.
    void aResetEmptiesTheLines()
    {
        const QString key = QStringLiteral("test line c");
        const qint64 unanswered = answerline::join(key);
        processobjects::resetAll();
        const qint64 next = answerline::join(key);
        QVERIFY(answerline::takeIfFirst(key, next));
        QVERIFY(!answerline::takeIfFirst(key, unanswered));
    }
};

ORV_TEST_CLASS(TestAnswerLine);

#include "tst_answerline.moc"
