/*
 * Prepares the process-wide state the search tests run against and builds the rows the service
 * answers with. start() sets up user data, the service, the recording pages and the hooks; what
 * the application then does is collected in static lists, read through navigations(), imCalls()
 * and openedTasks(). finish() takes the hooks out but leaves the lists filled; the next successful
 * start() empties them. The row builders return maps, which list() and quick() turn into the JSON
 * that answerBySearchText() hands out by search text.
 */
#include "searchfixture.h"

#include <app/imhost/imcalls.h>
#include <app/mainpages/cmainpageregistry.h>
#include <apps/search/searchnavigate.h>
#include <core/cconfigmanager.h>
#include <core/cuserdata.h>
#include <core/serviceurls.h>

#include <QTemporaryDir>
#include <QtTest>

namespace searchtest {

namespace {

    class RecordingPage : public QWidget, public IMainPage
    {
    public:
        explicit RecordingPage(QWidget *parent)
            : QWidget(parent)
        {
        }
        // The four registered pages write to one shared list, so a test tells them apart by the
        // navId of the stored copy.
        void navigate(NavigateParam &param) override { navigations().append(param); }
    };

    void registerPages()
    {
        // The initialiser of a function-local static runs once per process, so calling start() for
        // every test still registers the pages a single time.
        static const bool registered = [] {
            for (int navId : {NavigateParam::kProjects, NavigateParam::kCloudDrive, NavigateParam::kChat,
                     NavigateParam::kCompany})
                CMainPageRegistry::registerPage<RecordingPage>(navId);
            return true;
        }();
        Q_UNUSED(registered)
    }

} // namespace

QList<NavigateParam> &navigations()
{
    static QList<NavigateParam> list;
    return list;
}

QStringList &imCalls()
{
    static QStringList calls;
    return calls;
}

QStringList &openedTasks()
{
    static QStringList tasks;
    return tasks;
}

bool start(servicetest::ServiceFixture &service)
{
    // Static so that the folder lasts until the process ends; a plain local would delete it on
    // return, while the data folder setting still named it.
    static QTemporaryDir dataFolder;
    CUserData::setDataFolder(dataFolder.path());
    // The tutorial of a new version was seen: it would cover the window.
    UserData data;
    // Read before write, so that only lastVersion changes and the other fields go back as they
    // were read.
    CUserData::read(data);
    data.lastVersion = g_versionNumber;
    CUserData::write(data);

    // On this early return the lists keep their earlier entries and no hooks have been installed
    // by this call.
    if (!service.start())
        return false;
    service.server.setDefaultAnswer(orvtest::Answer::envelope(200, QVariantList()));
    registerPages();
    navigations().clear();
    imCalls().clear();
    openedTasks().clear();
    imcalls::Handlers handlers;
    // arg() formats the bool as a number, so hiding is recorded as "session 0" and showing as
    // "session 1". The other two handlers do nothing and leave no record.
    handlers.showSessionWindow = [](bool show) { imCalls() << QStringLiteral("session %1").arg(show); };
    handlers.loginIm = [](const QString &, const QString &) {};
    handlers.setPromptTone = [](bool) {};
    imcalls::setHandlers(handlers);
    searchnav::setTaskOpener([](int source, qint64 owner, qint64 group, qint64 taskId) {
        openedTasks() << QStringLiteral("%1 %2 %3 %4").arg(source).arg(owner).arg(group).arg(taskId);
    });
    return true;
}

void finish()
{
    imcalls::setHandlers({});
    searchnav::setTaskOpener(nullptr);
}

std::unique_ptr<CMainWindow> openMainWindow()
{
    CMainWindow::setTiming({60000, 60000, 60000, 60000});
    auto window = std::make_unique<CMainWindow>();
    window->show();
    // If the window is not exposed in time, the local pointer destroys it on return and the caller
    // only has to check for null.
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    return window;
}

void answerBySearchText(servicetest::ServiceFixture &service, const QString &path,
    const QMap<QString, QByteArray> &dataByText, const QStringList &slow)
{
    // The map and the list are captured by value because the handler runs when requests arrive,
    // after this function has returned and its reference parameters may be gone.
    service.server.route("POST", path, [dataByText, slow](const orvtest::RecordedRequest &request) {
        const QString text = servicetest::headerText(request, "searchStr");
        orvtest::Answer answer
            = orvtest::Answer::envelopeRaw(200, dataByText.value(text, QByteArrayLiteral(R"({"list":[]})")));
        // A text can be slow without having data: it is then held as well and ends in the empty
        // list.
        return slow.contains(text) ? answer.heldUntil("slow") : answer;
    });
}

QVariantMap project(
    qint64 id, const QString &title, int tcategory, qint64 parentId, const QString &createDate)
{
    // Ids travel as strings. Without a createDate the id is added to a fixed base, so id 5 gives
    // "1700000000005" and a higher id gets a later date.
    return {{"id", QString::number(id)}, {"title", title}, {"tcategory", tcategory},
        {"parentId", QString::number(parentId)}, {"managerName", QStringLiteral("王建国")},
        {"createDate", createDate.isEmpty() ? QString::number(1700000000000LL + id) : createDate}};
}

QVariantMap task(qint64 id, const QString &title, int status, int tCategory, qint64 ownerId, qint64 groupId,
    const QString &createDate)
{
    // The owner's id goes under "taskId" and the group's under "resourceId"; taskHit() reads them
    // back by these keys. The default date steps by 1000 per id: id 5 gives "1700000005000".
    return {{"id", QString::number(id)}, {"title", title}, {"status", status}, {"tCategory", tCategory},
        {"taskId", QString::number(ownerId)}, {"resourceId", QString::number(groupId)},
        {"createDate", createDate.isEmpty() ? QString::number(1700000000000LL + id * 1000) : createDate}};
}

QVariantMap taskHit(const QVariantMap &task, const QString &ownerTitle, const QString &groupTitle)
{
    // Owner and group ids are taken from the task row, so the three parts of a hit agree. The row
    // must come from task() or have its keys; a missing one would give an invalid QVariant. Note
    // the spelling: "tCategory" in the task, "tcategory" in its owner.
    return {{"itemBean", task},
        {"taskBean",
            QVariantMap {
                {"id", task.value("taskId")}, {"title", ownerTitle}, {"tcategory", task.value("tCategory")}}},
        {"scheduleSummaryBean", QVariantMap {{"id", task.value("resourceId")}, {"title", groupTitle}}}};
}

QVariantMap file(qint64 id, const QString &title, int dateType, qint64 ownerId, const QString &operateDate)
{
    return {{"id", QString::number(id)}, {"title", title}, {"atype", 6}, {"dateType", dateType},
        {"taskId", QString::number(ownerId)},
        {"operateDate", operateDate.isEmpty() ? QString::number(1760000000000LL + id * 1000) : operateDate}};
}

QVariantMap person(qint64 id, const QString &name, qint64 taskId)
{
    return {{"personId", QString::number(id)}, {"teamId", ""}, {"name", name}, {"texts", "13800000099"},
        {"occupationName", QStringLiteral("项目经理")}, {"dateType", 10000003},
        {"taskId", QString::number(taskId)}};
}

QVariantMap chatGroup(qint64 id, const QString &name, const QString &teamId)
{
    // Same keys as person() apart from "occupationName"; the dateType differs, and taskId is fixed
    // at "0".
    return {{"personId", QString::number(id)}, {"teamId", teamId}, {"name", name},
        {"texts", QStringLiteral("方明哲")}, {"dateType", 10000008}, {"taskId", "0"}};
}

QByteArray list(const QVariantList &hits)
{
    return servicetest::ServiceFixture::json(QVariantMap {{"list", hits}});
}

QByteArray quick(const QVariantList &projects, const QVariantList &tasks, const QVariantList &files,
    const QVariantList &contacts)
{
    auto wrap = [](const QVariantList &hits) { return QVariantMap {{"list", hits}}; };
    // Each task is wrapped in "itemBean" here, so pass rows from task(). A taskHit() already has
    // that level and would end up nested twice.
    QVariantList taskItems;
    for (const QVariant &taskRow : tasks)
        taskItems << QVariantMap {{"itemBean", taskRow}};
    return servicetest::ServiceFixture::json(
        QVariantMap {{"taskSummaryObj", wrap(projects)}, {"scheduleItemObj", wrap(taskItems)},
            {"arcSummaryObj", wrap(files)}, {"searchContactsObj", wrap(contacts)}});
}

} // namespace searchtest
