// What the notification-centre tests start from: the loopback service with
// the test user, a main window whose project and company pages record the
// navigation they are asked for (IM calls kept away from the IM side), and
// project activity records as the service sends them.
#pragma once

#include "mainwindowfixture.h"

#include <app/imhost/imcalls.h>
#include <app/mainpages/cmainpageregistry.h>
#include <app/mainwindow/cmainwindow.h>
#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <support/service/servicefixture.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/lists/clistwidget.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace notifytest {

using mainwindowtest::closeWindows;
using mainwindowtest::shownMainWindow;

const QString kFindPath = QStringLiteral("/tc/systemMessageService/findTaskMessage");
const QString kReadPath = QStringLiteral("/tc/systemMessageService/updateReadedMyTaskBehavoirs");
const QString kDeletePath = QStringLiteral("/tc/systemMessageService/deleteMyTaskBehavoirs");
const QString kGoIntoPath = QStringLiteral("/tc/taskService/isGetIntoTask");
constexpr qint64 kBaseTime = Q_INT64_C(1765843200000); // 2025-12-16 00:00 UTC

// A page of the main window that records what it was asked to show.
class RecordingPage : public QWidget, public IMainPage
{
public:
    explicit RecordingPage(QWidget *parent)
        : QWidget(parent)
    {
    }
    void navigate(NavigateParam &param) override { requests().append(param); }
    static QList<NavigateParam> &requests()
    {
        static QList<NavigateParam> list;
        return list;
    }
};
class ProjectsPage : public RecordingPage
{
public:
    using RecordingPage::RecordingPage;
};
class CompanyPage : public RecordingPage
{
public:
    using RecordingPage::RecordingPage;
};

struct Record
{
    qint64 id = 0;
    qint64 minutes = 0; // after kBaseTime
    int readFlag = 0;
    int kind = 101101100;
    int category = 0;
    qint64 taskId = 0;
    qint64 childTaskId = 0;
    QString ext1;
};

inline QVariantMap wire(const Record &r)
{
    static const QStringList people {QStringLiteral("王磊"), QStringLiteral("刘佳怡"),
        QStringLiteral("周婷婷"), QStringLiteral("陈思远"), QStringLiteral("吴静怡")};
    static const QStringList texts {QStringLiteral("把你加入了项目「新品发布会筹备」"),
        QStringLiteral("更新了项目「华东区渠道拓展」的截止时间"),
        QStringLiteral("邀请你加入公司「星河科技」"),
        QStringLiteral("在项目「年度预算编制」中上传了文档《预算初稿.xlsx》"),
        QStringLiteral("把项目「客户回访系统」标记为已完成")};
    return QVariantMap {
        {QStringLiteral("id"), r.id},
        {QStringLiteral("belongToResId"), 1000 + r.id % 5},
        {QStringLiteral("personName"), people.at(int(r.id % people.size()))},
        {QStringLiteral("descript"), texts.at(int(r.id % texts.size()))},
        {QStringLiteral("createTime"), kBaseTime + r.minutes * 60000},
        {QStringLiteral("behType"), r.kind},
        {QStringLiteral("tCategory"), r.category},
        {QStringLiteral("taskId"), r.taskId ? r.taskId : 8000 + r.id},
        {QStringLiteral("childTaskId"), r.childTaskId},
        {QStringLiteral("ext1"), r.ext1},
        {QStringLiteral("readFlag"), r.readFlag},
    };
}

// The reply data of the project-message list: one page and the total, with
// the document reviews that come with it.
inline QByteArray page(const QList<Record> &records, int total = -1, const QVariantList &audits = {})
{
    QVariantList list;
    for (const Record &r : records)
        list.append(wire(r));
    return servicetest::ServiceFixture::json(QVariantMap {
        {QStringLiteral("arcAuditBeanListObj"),
            QVariantMap {{QStringLiteral("count"), audits.size()}, {QStringLiteral("list"), audits}}},
        {QStringLiteral("taskBehListObj"),
            QVariantMap {{QStringLiteral("count"), total < 0 ? records.size() : total},
                {QStringLiteral("list"), list}}},
    });
}

inline QList<Record> records(int first, int count, int unreadEvery = 1)
{
    QList<Record> out;
    for (int i = 0; i < count; ++i) {
        Record record;
        record.id = first + i;
        record.minutes = record.id * 7;
        record.readFlag = (first + i) % unreadEvery == 0 ? 0 : 1;
        out.append(record);
    }
    return out;
}

// The ids a page's rows keep under `role`, top to bottom, without the
// loading row.
template <class Page>
QList<qint64> rowIds(const Page &page, int role)
{
    QList<qint64> ids;
    CListWidget *list = page.listWidget();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i) != list->loadingRow() && list->item(i) != list->failureRow())
            ids << list->item(i)->data(role).toLongLong();
    return ids;
}

template <class Page>
QListWidgetItem *itemOf(const Page &page, qint64 id, int role)
{
    CListWidget *list = page.listWidget();
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(role).toLongLong() == id)
            return list->item(i);
    return nullptr;
}

// The colour a selected row shows in its free corner right of the date, as a
// click leaves it: the row's name is blue and its date grey, so the row must
// stay light to be read.
template <class Page>
QColor selectedRowBackground(const Page &page, QListWidgetItem *item)
{
    CListWidget *list = page.listWidget();
    list->setCurrentItem(item);
    const QRect rect = list->visualItemRect(item);
    return list->viewport()->grab().toImage().pixelColor(rect.right() - 3, rect.top() + 3);
}

} // namespace notifytest
