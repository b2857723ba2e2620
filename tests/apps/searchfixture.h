// What the search tests start from: the loopback service (servicetest) with
// the search requests scripted per case, the main window's pages of
// projects, cloud drive, contacts and companies replaced by pages that
// record the navigations they receive, the IM calls recorded, and builders
// of the hits the service answers with.
#pragma once

#include <app/mainpages/imainpage.h>
#include <app/mainwindow/cmainwindow.h>
#include <support/service/servicefixture.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <memory>

namespace searchtest {

const QString kQuickPath = QStringLiteral("/tc/taskMemberService/searchEngines");
const QString kOutlinePath = QStringLiteral("/tc/taskMemberService/searchEnginesOutline");
const QString kProjectsPath = QStringLiteral("/tc/taskMemberService/searchMyTask");
const QString kTasksPath = QStringLiteral("/tc/taskMemberService/searchMyScheduleItem");
const QString kFilesPath = QStringLiteral("/tc/taskMemberService/searchMyArc");
const QString kContactsPath = QStringLiteral("/tc/taskMemberService/searchMyContacts");
const QString kEnterPath = QStringLiteral("/tc/taskService/isGetIntoTask");
const QString kOpenTaskPath = QStringLiteral("/tc/schedule/itemService/isGetIntoItem");

// The navigations the recording pages received, oldest first.
QList<NavigateParam> &navigations();
// The IM calls ("session 0" for a hidden chat window), oldest first.
QStringList &imCalls();
// The task windows asked for: "source owner group task".
QStringList &openedTasks();

// Starts the service (every unscripted path an empty success), installs the
// recorders and empties them. False when the server could not start.
bool start(servicetest::ServiceFixture &service);
// Forgets the recorders' hooks again.
void finish();

// A shown main window over the service; null when it was not exposed.
std::unique_ptr<CMainWindow> openMainWindow();

// The answer to one search text: route the path so that each searchStr
// gets its own data (a missing text: an empty list), the texts in `slow`
// held until the test releases "slow" (service.server.release("slow")).
void answerBySearchText(servicetest::ServiceFixture &service, const QString &path,
    const QMap<QString, QByteArray> &dataByText, const QStringList &slow = {});

// Hits as the service sends them.
QVariantMap project(qint64 id, const QString &title, int tcategory = 0, qint64 parentId = 0,
    const QString &createDate = QString());
QVariantMap task(qint64 id, const QString &title, int status = 0, int tCategory = 0, qint64 ownerId = 0,
    qint64 groupId = 0, const QString &createDate = QString());
QVariantMap taskHit(const QVariantMap &task, const QString &ownerTitle, const QString &groupTitle);
QVariantMap file(qint64 id, const QString &title, int dateType, qint64 ownerId = 0,
    const QString &operateDate = QString());
QVariantMap person(qint64 id, const QString &name, qint64 taskId = 0);
QVariantMap chatGroup(qint64 id, const QString &name, const QString &teamId);
// {"list": [...]}, compact JSON.
QByteArray list(const QVariantList &hits);
// The quick answer of four lists.
QByteArray quick(const QVariantList &projects, const QVariantList &tasks, const QVariantList &files,
    const QVariantList &contacts);

} // namespace searchtest
