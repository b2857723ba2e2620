// A task's comments as a person writes them, through the live local
// service: the task dialog's comment box typed into and "发布"; the dialog
// opened again lists the comment under "动态" as typed, and a comment edited
// there in place (its edit button, the text typed, a click on its row) comes
// back changed the same way. Its time is the service's clock, as the
// project's activity shows it.
#include <projects/task/cevaluateitem.h>
#include <projects/task/cevaluatewidget.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskinfowidget.h>

#include <projects/csummarymanager.h>
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>
#include <support/testregistry.h>
#include <widgets/inputs/textedit.h>

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

using namespace formsteps;

namespace {

constexpr qint64 kProject = 4000001; // 智能网关 V3.0 研发
constexpr qint64 kGroup = 4200002; // 第二阶段：开发与联调
constexpr qint64 kTask = 4110006; // 管理后台接口联调, the seeded user executes it

} // namespace

class TestTaskCommentForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    QString m_oldDir;

    // The task's dialog, its comments under "动态" listed.
    CTaskInfoWidget *openTask()
    {
        closePopups();
        CTaskInfoWidget *dialog = CTaskInfoWidget::open(
            QStringLiteral("任务详情"), CSummaryManager::kProjectOwner, kProject, kGroup, kTask);
        if (!dialog || !m_live.settle())
            return nullptr;
        CTaskDetailsWidget *details = dialog->detailsPage();
        if (!QTest::qWaitFor([details] { return details->task().id == kTask; }, 5000))
            return nullptr;
        auto *tabs = details->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        tabs->setCurrentIndex(1);
        return m_live.settle() ? dialog : nullptr;
    }

    // The comment rows whose text is text.
    static QList<CEvaluateItem *> rowsWith(CTaskInfoWidget *dialog, const QString &text)
    {
        QList<CEvaluateItem *> rows;
        for (CEvaluateItem *row : dialog->detailsPage()->evaluations()->rows()) {
            if (row->text() == text)
                rows << row;
        }
        return rows;
    }

    // The task's comments the service keeps with that text.
    QList<QVariantMap> storedWith(const QString &text)
    {
        return m_live.store().rowsWhere(QStringLiteral("itemAction"), [&text](const QVariantMap &row) {
            return row.value(QStringLiteral("descript")).toString() == text;
        });
    }

private slots:
    void initTestCase()
    {
        // The dialog's web views start from the program's folder.
        m_oldDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
        QVERIFY(m_live.start());
    }
    void cleanupTestCase()
    {
        closePopups();
        m_live.stop();
        QDir::setCurrent(m_oldDir);
    }
    void cleanup()
    {
        closePopups();
        QVERIFY(m_live.settle());
    }

    void aCommentComesBackAsTypedAndAnEditReplacesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("edited");
        QTest::newRow("Chinese and emoji")
            << QStringLiteral("接口已联调完成👍，明天提测") << QStringLiteral("改为后天提测📅");
        QTest::newRow("markup") << QStringLiteral("<b>x</b> & <i>y</i>") << QStringLiteral("a&amp;b <br>c");
        QTest::newRow("200 characters") << QString(200, QChar(0x8bc4)) << QString(200, QChar(0x6539));
        QTest::newRow("a leading U+FEFF")
            << QStringLiteral("\uFEFF带标记的评论") << QStringLiteral("\uFEFF改过的评论");
    }
    void aCommentComesBackAsTypedAndAnEditReplacesIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, edited);
        CTaskInfoWidget *dialog = openTask();
        QVERIFY(dialog);
        CTaskDetailsWidget *details = dialog->detailsPage();
        // The comment box of the dialog's foot (each comment row has a text area of that name).
        auto *box = details->findChild<QWidget *>(QStringLiteral("widget_footer"))
                        ->findChild<TextEdit *>(QStringLiteral("textEdit"));
        QVERIFY(box);
        typeInto(box, typed);
        QCOMPARE(box->messageText(), typed);
        details->findChild<QPushButton *>(QStringLiteral("apply_2"))->click();
        QVERIFY(m_live.settle());
        QTRY_COMPARE(box->toPlainText(), QString());
        QCOMPARE(storedWith(typed).size(), 1);

        dialog = openTask();
        QVERIFY(dialog);
        QTRY_COMPARE(rowsWith(dialog, typed).size(), 1);
        CEvaluateItem *row = rowsWith(dialog, typed).first();
        // Its time reads as the activity tab shows the service's text of it:
        // on the service's clock, whatever the machine's zone.
        const qint64 posted = storedWith(typed).first().value(QStringLiteral("createDate")).toLongLong();
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("labelDate"))->text(),
            QDateTime::fromMSecsSinceEpoch(posted, Qt::OffsetFromUTC, 8 * 3600)
                .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

        // Edited in place: its edit button, the text typed, a click on its row.
        row->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        QVERIFY(row->isEditing());
        auto *area = row->findChild<TextEdit *>(QStringLiteral("textEdit"));
        typeInto(area, edited);
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, 4));
        QVERIFY(!row->isEditing());
        QVERIFY(m_live.settle());
        QVERIFY(storedWith(typed).isEmpty());
        QCOMPARE(storedWith(edited).size(), 1);

        dialog = openTask();
        QVERIFY(dialog);
        QTRY_COMPARE(rowsWith(dialog, edited).size(), 1);
        QVERIFY(rowsWith(dialog, typed).isEmpty());
    }
};

ORV_TEST_CLASS(TestTaskCommentForms, "net,form");
#include "tst_taskcommentforms.moc"
