// The table of the windows one feature library opens for another: an opener
// nobody installed opens nothing; each installed opener is reached by its own
// call only, with the caller's arguments, and an empty one uninstalls it.
#include <app/mainpages/windowopeners.h>
#include <support/testregistry.h>

#include <QStringList>
#include <QWidget>
#include <QtTest>

namespace {

// The openers are shared by the whole process and outlast a test, so a new setter belongs in this
// list too. Each takes nullptr as an empty function.
void uninstallAll()
{
    windowopeners::setContactCard(nullptr);
    windowopeners::setMemberEvaluation(nullptr);
    windowopeners::setPlanStatistics(nullptr);
    windowopeners::setReviewDecision(nullptr);
    windowopeners::setTeamToProject(nullptr);
    windowopeners::setAttachmentUpload(nullptr);
    windowopeners::setCloudAttachments(nullptr);
}

} // namespace

class TestWindowOpeners : public QObject
{
    Q_OBJECT
private slots:
    // The openers installed below capture locals of the test function by reference. They must be
    // gone once it returns, even when a check fails halfway.
    void cleanup() { uninstallAll(); }

    void openersNobodyInstalledOpenNothing()
    {
        // cleanup() runs only after a test, so the first one clears the table itself.
        uninstallAll();
        QObject context;
        QVERIFY(!windowopeners::contactCard(7, &context, [] {}));
        QVERIFY(!windowopeners::memberEvaluation(MemberAssessBean()));
        QVERIFY(!windowopeners::planStatistics(7));
        QVERIFY(!windowopeners::reviewDecision(7, 2, &context, [](int, qint64, const QString &) {}));
        // Asks whether an opener is installed without calling it.
        QVERIFY(!windowopeners::hasTeamToProject());
        QVERIFY(!windowopeners::teamToProject(nullptr, 7, QStringLiteral("队"), QVariant()));
        // The braces fill an AttachmentTarget in the order type, id, remaining.
        QVERIFY(!windowopeners::attachmentUpload({1, 7, 3}, &context, [] {}));
        QVERIFY(!windowopeners::cloudAttachments({1, 7, 3}, &context, [] {}));
    }

    void eachCallReachesItsOwnOpenerWithItsArguments()
    {
        QStringList log;
        // Each opener returns this window, so comparing a call's result with &window shows that
        // the opener's return value is passed back. It is never shown.
        QWidget window;
        QObject context;
        windowopeners::setContactCard([&](qint64 person, QObject *in, std::function<void()> chat) {
            // arg() writes a bool as 0 or 1. "card 11 1 1" thus means person 11, the same context
            // object and a callback that is not empty.
            log << QStringLiteral("card %1 %2 %3").arg(person).arg(in == &context).arg(bool(chat));
            return &window;
        });
        windowopeners::setMemberEvaluation([&](const MemberAssessBean &record) {
            log << QStringLiteral("evaluation %1").arg(record.assessPersonEdId);
            return &window;
        });
        windowopeners::setPlanStatistics([&](qint64 group) {
            log << QStringLiteral("statistics %1").arg(group);
            return &window;
        });
        windowopeners::setReviewDecision(
            [&](qint64 audit, int mode, QObject *in, windowopeners::ReviewDecided decided) {
                // Context and callback share one digit here: it is 1 only when both arrived, as in
                // "review 51 3 1".
                log << QStringLiteral("review %1 %2 %3").arg(audit).arg(mode).arg(in == &context && decided);
                return &window;
            });
        windowopeners::setTeamToProject(
            [&](QWidget *dialog, qint64 record, const QString &name, const QVariant &members) {
                // The last arg() takes both strings at once, so a percent sign and digit inside
                // the name would not be taken for the next placeholder.
                log << QStringLiteral("project %1 %2 %3 %4")
                           .arg(dialog == &window)
                           .arg(record)
                           .arg(name, members.toString());
                return &window;
            });
        // Builds one recorder for each attachment window, told apart by its word in the log. That
        // word is captured by value because the parameter is gone once this outer call returns;
        // the other captures live as long as the test.
        const auto attachments = [&](const char *which) {
            return [&log, &window, &context, which](const windowopeners::AttachmentTarget &target,
                       QObject *in, std::function<void()> closed) {
                log << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(QLatin1String(which))
                           .arg(target.type)
                           .arg(target.id)
                           .arg(target.remaining)
                           .arg(in == &context && closed);
                return &window;
            };
        };
        windowopeners::setAttachmentUpload(attachments("upload"));
        windowopeners::setCloudAttachments(attachments("cloud"));

        // The ids differ from call to call (11, 31, 41 and so on), so an argument that reached the
        // wrong opener would show in the log.
        MemberAssessBean record;
        record.assessPersonEdId = 31;
        QCOMPARE(windowopeners::contactCard(11, &context, [] {}), &window);
        QCOMPARE(windowopeners::memberEvaluation(record), &window);
        QCOMPARE(windowopeners::planStatistics(41), &window);
        QCOMPARE(
            windowopeners::reviewDecision(51, 3, &context, [](int, qint64, const QString &) {}), &window);
        QVERIFY(windowopeners::hasTeamToProject());
        QCOMPARE(
            windowopeners::teamToProject(&window, 61, QStringLiteral("周末羽毛球"), QStringLiteral("1,2")),
            &window);
        QCOMPARE(windowopeners::attachmentUpload({1, 71, 4}, &context, [] {}), &window);
        QCOMPARE(windowopeners::cloudAttachments({2, 81, 5}, &context, [] {}), &window);
        // Comparing the whole list also proves that each call ran one opener and no other, in the
        // order called. For example, {2, 81, 5} must give just "cloud 2 81 5 1".
        QCOMPARE(log,
            (QStringList {QStringLiteral("card 11 1 1"), QStringLiteral("evaluation 31"),
                QStringLiteral("statistics 41"), QStringLiteral("review 51 3 1"),
                QStringLiteral("project 1 61 周末羽毛球 1,2"), QStringLiteral("upload 1 71 4 1"),
                QStringLiteral("cloud 2 81 5 1")}));

        // An empty opener uninstalls only its own window.
        windowopeners::setAttachmentUpload(nullptr);
        QVERIFY(!windowopeners::attachmentUpload({1, 71, 4}));
        // The cloud opener comes from the same factory as the upload one but is installed
        // separately, so it still answers. The log was compared above, so the line this call adds
        // does not matter.
        QCOMPARE(windowopeners::cloudAttachments({2, 81, 5}), &window);
        windowopeners::setTeamToProject(nullptr);
        QVERIFY(!windowopeners::hasTeamToProject());
    }
};

ORV_TEST_CLASS(TestWindowOpeners);

#include "tst_windowopeners.moc"
