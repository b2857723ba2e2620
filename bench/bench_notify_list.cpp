// The notification centre's project notices and task dynamics with as many
// records as ORV_BENCH_ROWS (default 10,000), beside a plain QListView over
// the same texts: the rows built from one reply and shown, the worst step of
// a scroll through them, and then one further page of 20 older records (what
// scrolling to the end brings), whose cost should not grow with the rows
// already shown.
#include <contacts/cprojectnotifywidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <data/im/cmessagedb.h>
#include <widgets/lists/clistwidget.h>

#include "benchsupport.h"

#include <QApplication>

namespace {

constexpr int kPage = 20;
constexpr qint64 kFirstTime = 1765843200000;

QString noticeText(int i)
{
    return QStringLiteral("把你加入了项目「第 %1 期渠道拓展」").arg(i);
}

// Records [from, from + count): newer records have larger numbers.
QVariantMap noticeReply(int from, int count, int total)
{
    QVariantList notices;
    for (int i = from; i < from + count; ++i) {
        notices.append(QVariantMap {{QStringLiteral("id"), 1 + i},
            {QStringLiteral("personName"), QStringLiteral("王磊")},
            {QStringLiteral("descript"), noticeText(i)},
            {QStringLiteral("createTime"), kFirstTime + qint64(i) * 60000},
            {QStringLiteral("behType"), 101101100}, {QStringLiteral("taskId"), 4000001}});
    }
    return {{QStringLiteral("code"), 200},
        {QStringLiteral("data"),
            QVariantMap {
                {QStringLiteral("arcAuditBeanListObj"),
                    QVariantMap {{QStringLiteral("count"), 0}, {QStringLiteral("list"), QVariantList()}}},
                {QStringLiteral("taskBehListObj"),
                    QVariantMap {{QStringLiteral("count"), total}, {QStringLiteral("list"), notices}}}}}};
}

QVariantMap actionReply(int from, int count)
{
    QVariantList actions;
    for (int i = from; i < from + count; ++i) {
        actions.append(QVariantMap {{QStringLiteral("id"), 1 + i},
            {QStringLiteral("personName"), QStringLiteral("李娜")},
            {QStringLiteral("descript"), noticeText(i)},
            {QStringLiteral("createDate"), kFirstTime + qint64(i) * 60000},
            {QStringLiteral("resourceType"), 40030001}, {QStringLiteral("itemId"), 7000000 + i}});
    }
    return {{QStringLiteral("code"), 200},
        {QStringLiteral("data"), QVariantMap {{QStringLiteral("list"), actions}}}};
}

// The rows but the oldest page from one reply (shown, scrolled), then the
// oldest page as a further reply. True when every row is there.
template <typename Page, typename Answer>
bool measure(const QString &name, Page &page, const QStringList &texts, Answer answer)
{
    const int rows = texts.size();
    page.resize(400, 600);
    const orvbench::ListTiming plain = orvbench::showBeside(name, texts, QSize(400, 600), [&] {
        page.show();
        answer(kPage, rows - kPage);
        return page.listWidget();
    });
    QElapsedTimer timer;
    timer.start();
    answer(0, kPage);
    page.repaint();
    orvbench::settle();
    orvbench::report(qPrintable(name + QStringLiteral(": a further page of 20")), rows,
        orvbench::elapsedMs(timer), plain.shownMs);
    return page.listWidget()->count() >= rows;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = qMax(2 * kPage, orvbench::rows());
    QStringList texts;
    for (int i = 0; i < rows; ++i)
        texts << noticeText(i);

    CProjectNotifyWidget projects;
    const bool projectsOk
        = measure(QStringLiteral("project notices"), projects, texts, [rows](int from, int count) {
              CMessageDB::instance()->onResponseGetProjectMessage(QVariant(), noticeReply(from, count, rows));
          });
    CTaskDynamicWidget tasks;
    const bool tasksOk = measure(QStringLiteral("task dynamics"), tasks, texts, [](int from, int count) {
        CMessageDB::instance()->onResponseGetTaskDynamicMessage(QVariant(), actionReply(from, count));
    });
    return projectsOk && tasksOk ? 0 : 1;
}
