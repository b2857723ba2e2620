/*
 * Builds the table of dialogs and sub-pages that a walk opens while the service fails. An entry
 * pairs a name with functions that open the widget for a fixed seeded record and, where there is a
 * visible sign, tell whether its data has arrived. The helpers create a widget by class name, hand
 * it its ids and return null when it could not be made. The functions capture nothing, so whatever
 * a check needs comes from the widget it is given, a constant or a shared instance. faultDialogs()
 * joins this table with the one for the workbench and document dialogs.
 */
#include "faultdialogs.h"

#include <app/createdialogs/cxmmbswidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchrespage.h>
#include <company/hr/cgstjwidget.h>
#include <company/hr/cgzdtwidget.h>
#include <company/statistics/cxmgkwidget.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/cprojectnotifywidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <data/organisation/cusermanager.h>
#include <documents/assistant/csharelinkwidget.h>
#include <documents/cversionwidget.h>
#include <documents/templates/cimporttemplatewidget.h>
#include <finance/approvals/ctbgswidget.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/claims/cbxjlpage.h>
#include <finance/claims/cbxjlwidget.h>
#include <finance/claims/claimdaylist.h>
#include <projects/csummarymanager.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/members/cxmitemselectwidget.h>
#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <projects/settings/cxmgdczwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>
#include <projects/task/cevaluatewidget.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/lists/clistwidget.h>
#include <widgets/lists/cloadingbasewidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace e2etest {

namespace {

    // The seeded records the dialogs open: the plan's task with its comments,
    // the project of twelve members, the bookkeeping project, a document of the
    // drive, a contact and a discussion group of the user, and his company.
    constexpr qint64 kPlanProject = 4000001;
    // The stage goes with kPlanProject: the task details and the new task's editor are opened with
    // both.
    constexpr qint64 kPlanStage = 4200002;
    constexpr qint64 kTask = 4110101;
    // One project serves several entries: its name proves the project information, and its member
    // and administrator counts prove the two member dialogs.
    constexpr qint64 kMembersProject = 4960001;
    constexpr qint64 kBookkeepingProject = 4000041;
    constexpr qint64 kDocument = 8200006;
    constexpr qint64 kContact = 1000003;
    // The same discussion group goes by two numbers: it is opened by this key, and the answer is
    // recognised by the id in kChatGroup.
    constexpr qint64 kChatTeamKey = 6000310;
    constexpr qint64 kChatGroup = 5000010;
    constexpr qint64 kCompany = 3000001;
    // The address book's 新朋友 row.
    constexpr qint64 kNewFriendsRow = 6;

    // The cast gives null both when no widget was made and when it is of another class, so callers
    // test the result before they set a record. Without a title an empty one is passed on.
    template <class T>
    T *openByName(const char *className, const QString &title = QString())
    {
        return qobject_cast<T *>(ShowWidgetByName<T>(QLatin1String(className), title));
    }

    // Shared by the details and the comments entries, which differ only in the tab on view and in
    // the data they look for.
    CTaskInfoWidget *openTask()
    {
        auto *dialog = openByName<CTaskInfoWidget>("CTaskInfoWidget", QStringLiteral("任务详情"));
        if (dialog)
            dialog->showTaskInfo(CSummaryManager::kProjectOwner, kPlanProject, kPlanStage, kTask);
        return dialog;
    }

    // One dialog class serves two entries. The flag chooses whether the project's members or its
    // administrators are picked.
    CXmCyglWidget *openMembers(bool administrators)
    {
        auto *dialog = openByName<CXmCyglWidget>("CXmCyglWidget", QStringLiteral("成员管理"));
        if (dialog)
            dialog->setProject(kMembersProject, administrators);
        return dialog;
    }

    // The notification centre from the title bar, on one of its pages; once
    // the page's first notices came, the next page is asked for as reaching
    // the end of the list asks for it.
    template <class Page>
    QWidget *openNotices(CMainWindow *main, int type, int index)
    {
        // Goes through the real button, so the centre is opened by the main window's own handling
        // of the click. The button must exist under this object name, as the result is used
        // unchecked.
        main->findChild<QPushButton *>(QStringLiteral("btnTzzx"))->click();
        CMessagePageWidget *centre = CMessagePageWidget::openInstance();
        if (!centre)
            return nullptr;
        // `type` and `index` must name the same page: the type selects it as its button would, and
        // the index fetches it. The entries use kTaskType with 0 and kProjectType with 1.
        centre->onBtnClicked(type);
        // A page of another class than `Page` gives null, which the walk takes as not opened.
        auto *page = dynamic_cast<Page *>(centre->page(index));
        if (!page)
            return nullptr;
        // Under faults the first notices may not come within these three seconds. The centre is
        // then returned all the same, just without a request for the next page.
        if (QTest::qWaitFor([page] { return page->listWidget()->count() > 0; }, 3000)) {
            // The loading row goes in before the signal, so that the list looks as it does when a
            // person scrolls to its end.
            page->listWidget()->showLoadingRow();
            emit page->listWidget()->reachedBottom();
        }
        // Returns the whole centre and not the page, so noticesShown() has to find the page again
        // by its index.
        return centre;
    }

    // True once the page's list holds at least `count` rows; a missing page counts as not shown.
    // The widget must be the centre from openNotices(), because the cast's result is used without
    // a test.
    template <class Page>
    bool noticesShown(QWidget *centre, int index, int count)
    {
        auto *page = dynamic_cast<Page *>(qobject_cast<CMessagePageWidget *>(centre)->page(index));
        return page && page->listWidget()->count() >= count;
    }

    // For the project dialogs that share a title and a setProjectId(). Returning QWidget * spares
    // the entries the cast that other lambdas need.
    template <class T>
    QWidget *openProjectSetting(const char *className)
    {
        auto *dialog = openByName<T>(className, QStringLiteral("项目管理"));
        if (dialog)
            dialog->setProjectId(kMembersProject);
        return dialog;
    }

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference and the entries' addresses.
const QList<FaultDialog> &faultDialogs()
{
    // A lambda converts to a plain function pointer only when its return type matches exactly.
    // That is why so many entries cast their dialog to QWidget *, although a derived pointer would
    // convert by itself elsewhere.
    static const QList<FaultDialog> list = {
        {"task details", [](CMainWindow *) { return static_cast<QWidget *>(openTask()); },
            [](QWidget *dialog) {
                // Compares with the seeded title, so a page that is still empty or holds another
                // task does not pass.
                return qobject_cast<CTaskInfoWidget *>(dialog)->detailsPage()->task().title
                    == QStringLiteral("网关远程配置界面");
            }},
        {"task comments",
            [](CMainWindow *) {
                // The comments are the second tab of the details page, so the tab is switched
                // after the task has been set.
                CTaskInfoWidget *dialog = openTask();
                if (dialog)
                    dialog->detailsPage()
                        ->findChild<QTabWidget *>(QStringLiteral("tabWidget"))
                        ->setCurrentIndex(1);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                // One comment is enough here; the check does not depend on how many were seeded.
                return !qobject_cast<CTaskInfoWidget *>(dialog)
                            ->detailsPage()
                            ->evaluations()
                            ->rows()
                            .isEmpty();
            }},
        {"new task",
            [](CMainWindow *) {
                auto *dialog = openByName<CTaskInfoWidget>("CTaskInfoWidget", QStringLiteral("新建任务"));
                if (dialog) {
                    // The project goes in first, because the editor call below names only the
                    // stage and the role.
                    dialog->setProjectId(kPlanProject);
                    dialog->showTaskEditor(kPlanStage, CSummaryManager::kProjectOwner, false);
                }
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) { return qobject_cast<CTaskInfoWidget *>(dialog)->editPage()->exists(); }},
        {"project information",
            [](CMainWindow *) { return openProjectSetting<CProjectSettingWidget>("CProjectSettingWidget"); },
            [](QWidget *dialog) {
                // The name field has to show the seeded project's name, which an unfilled form
                // cannot do.
                return qobject_cast<CProjectSettingWidget *>(dialog)->nameEdit()->text()
                    == QStringLiteral("城南仓储中心改造");
            }},
        {"copy project", [](CMainWindow *) { return openProjectSetting<CFzxmWidget>("CFzxmWidget"); },
            [](QWidget *dialog) { return !qobject_cast<CFzxmWidget *>(dialog)->companyButtons().isEmpty(); }},
        {"project to template",
            [](CMainWindow *) { return openProjectSetting<CXmToXmmbWidget>("CXmToXmmbWidget"); },
            [](QWidget *dialog) {
                return qobject_cast<CXmToXmmbWidget *>(dialog)->categories()->count() > 0;
            }},
        {"project operations",
            [](CMainWindow *) { return openProjectSetting<CXmGdczWidget>("CXmGdczWidget"); }, nullptr},
        {"member management", [](CMainWindow *) { return static_cast<QWidget *>(openMembers(false)); },
            [](QWidget *dialog) {
                // Exactly twelve, the size of the seeded project: a partly loaded list does not
                // pass.
                return qobject_cast<CXmCyglWidget *>(dialog)->picker()->selectedIds().size() == 12;
            }},
        {"project administrators", [](CMainWindow *) { return static_cast<QWidget *>(openMembers(true)); },
            [](QWidget *dialog) {
                // The project is the same as in the entry above, so the smaller number also shows
                // that the administrators were loaded and not all the members.
                return qobject_cast<CXmCyglWidget *>(dialog)->picker()->selectedIds().size() == 2;
            }},
        {"template chooser",
            [](CMainWindow *) {
                // This dialog needs no record, so nothing is set after opening, and a null result
                // passes through the cast unchanged.
                return static_cast<QWidget *>(
                    openByName<CXmmbsWidget>("CXmmbsWidget", QStringLiteral("选择项目模板")));
            },
            [](QWidget *dialog) { return qobject_cast<CXmmbsWidget *>(dialog)->groups().size() >= 2; }},
        {"document versions",
            [](CMainWindow *) {
                auto *dialog = openByName<CVersionWidget>("CVersionWidget", QStringLiteral("版本"));
                if (dialog)
                    dialog->setArcId(kDocument, 0);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                // The list is found by its object name. It must hold exactly the three seeded
                // versions.
                return dialog->findChild<QListWidget *>(QStringLiteral("listWidget"))->count() == 3;
            }},
        {"share link",
            [](CMainWindow *) {
                auto *dialog = openByName<CShareLinkWidget>("CShareLinkWidget", QStringLiteral("链接分享"));
                if (dialog) {
                    // The documents, the project and the kind of link are all set before the
                    // click, since the click asks for the link with the settings of that moment.
                    dialog->setDocumentIds({kDocument});
                    dialog->setProjectId(0);
                    dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonPrivate"))->setChecked(true);
                    dialog->findChild<QPushButton *>(QStringLiteral("btnCreateLink"))->click();
                }
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                // The dialog turns to its result page when the link has come, so the page on view
                // is proof enough.
                return qobject_cast<CShareLinkWidget *>(dialog)->currentPage()
                    == CShareLinkWidget::ResultPage;
            }},
        {"template import",
            [](CMainWindow *) {
                auto *dialog
                    = openByName<CImportTemplateWidget>("CImportTemplateWidget", QStringLiteral("导入模板"));
                // Only the target is set and no file is chosen, so there is no data to look for
                // and the entry has no check.
                if (dialog)
                    dialog->setTarget(kPlanProject, 0);
                return static_cast<QWidget *>(dialog);
            },
            nullptr},
        {"contact card",
            [](CMainWindow *) {
                auto *dialog = openByName<CContactInfoWidget>("CContactInfoWidget", QStringLiteral("资料"));
                if (dialog)
                    dialog->setUserId(kContact);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                QComboBox *groups = qobject_cast<CContactInfoWidget *>(dialog)->groupBox();
                // Both conditions are needed: a box that is still disabled, or that holds a single
                // entry, does not count as loaded.
                return groups->isEnabled() && groups->count() > 1;
            }},
        {"group information",
            [](CMainWindow *) {
                auto *dialog = openByName<CTeamInfoWidget>("CTeamInfoWidget", QStringLiteral("资料"));
                // Opened by the team key, so the group's own id is not known to the dialog until
                // its record has been read.
                if (dialog)
                    dialog->showGroupByTeamKey(kChatTeamKey, CTeamInfoWidget::ChatGroupKind);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                auto *group = qobject_cast<CTeamInfoWidget *>(dialog);
                // Checks the group's record and its member list together, so one of them alone
                // does not pass. The seeded group has five members.
                return group->record().summaryBean.id == kChatGroup && group->knownMemberIds().size() == 5;
            }},
        {"member hours",
            [](CMainWindow *) {
                auto *dialog = openByName<CGstjWidget>("CGstjWidget");
                // The user's id is read when the entry is opened and not when the table is built,
                // so it is that of the user signed in at that moment.
                if (dialog)
                    dialog->setMember(kCompany, CUserManager::instance()->currentUserId());
                return static_cast<QWidget *>(dialog);
            },
            nullptr},
        {"member work",
            [](CMainWindow *) {
                auto *dialog = openByName<CGzdtWidget>("CGzdtWidget");
                if (dialog)
                    dialog->showMember(kCompany, CUserManager::instance()->currentUserId());
                return static_cast<QWidget *>(dialog);
            },
            nullptr},
        {"project overview",
            [](CMainWindow *) {
                auto *dialog = openByName<CXmgkWidget>("CXmgkWidget");
                if (dialog)
                    dialog->setProjectId(kPlanProject);
                return static_cast<QWidget *>(dialog);
            },
            nullptr},
        {"filing hours",
            [](CMainWindow *) {
                auto *dialog = openByName<CTBGSWidget>("CTBGSWidget", QStringLiteral("填报工时"));
                // QDate() is a null date, so the dialog is given the company but no particular
                // day.
                if (dialog)
                    dialog->setDate(kCompany, QDate());
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) { return !qobject_cast<CTBGSWidget *>(dialog)->rows().isEmpty(); }},
        {"new entry",
            [](CMainWindow *) {
                // The check below expects exactly three drafts for the bookkeeping project.
                auto *dialog = openByName<CXjzmWidget>("CXjzmWidget");
                if (dialog)
                    dialog->setProjectId(kBookkeepingProject);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) { return qobject_cast<CXjzmWidget *>(dialog)->draftCount() == 3; }},
        {"claim records",
            [](CMainWindow *) {
                auto *dialog = openByName<CBxjlWidget>("CBxjlWidget");
                if (dialog)
                    dialog->setProjectId(kBookkeepingProject);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                // Looks up one seeded claim by its id, so rows of other claims do not pass for it.
                return qobject_cast<CBxjlWidget *>(dialog)->recordsPage()->claims()->row(9570003) != nullptr;
            }},
        {"new friends",
            [](CMainWindow *main) -> QWidget * {
                QTest::mousePress(main->navigateBar()->item(NavigateParam::kContacts), Qt::LeftButton);
                // The page changes some time after the press. Reading shownPage() before the
                // navigation id has changed could give the page that was left.
                if (!QTest::qWaitFor(
                        [main] { return main->currentNavId() == NavigateParam::kContacts; }, 10000))
                    return nullptr;
                auto *contacts = qobject_cast<CContactsPageWidget *>(main->shownPage());
                if (!contacts)
                    return nullptr;
                // Only this selects the row of the friend requests; the contacts page alone is not
                // what the entry waits for.
                contacts->onBtnGroupClicked(kNewFriendsRow);
                // Null when the page holds no such widget. The one found belongs to the main
                // window, so the entry's close function is empty: without one the walk would close
                // and delete it.
                return contacts->findChild<CFriendRequestWidget *>();
            },
            [](QWidget *page) {
                // Asks only that the failure page is gone, so a list without any requests passes
                // too.
                return !qobject_cast<CFriendRequestWidget *>(page)->loadingWidget()->failurePageShown();
            },
            [](QWidget *) {}},
        {"notification task dynamics",
            [](CMainWindow *main) {
                // The task page has type kTaskType and index 0, and the check below uses the same
                // index.
                return openNotices<CTaskDynamicWidget>(main, CMessagePageWidget::kTaskType, 0);
            },
            [](QWidget *centre) { return noticesShown<CTaskDynamicWidget>(centre, 0, 20); }},
        {"notification notices",
            [](CMainWindow *main) {
                // The project notices are the second page, index 1. Type, index and page class
                // have to change together.
                return openNotices<CProjectNotifyWidget>(main, CMessagePageWidget::kProjectType, 1);
            },
            [](QWidget *centre) { return noticesShown<CProjectNotifyWidget>(centre, 1, 20); }},
        {"search tasks",
            [](CMainWindow *) {
                CSearchPageWidget *page = CSearchPageWidget::instance();
                // As the title bar's search box opens it: the tab, then the
                // keyword, which the page hands to that tab.
                if (page) {
                    page->openTab(1);
                    page->searchFor(QStringLiteral("项目"));
                }
                // The page comes from a shared instance(), so the entry closes it through
                // closePage() and does not leave it to the walk to delete.
                return static_cast<QWidget *>(page);
            },
            [](QWidget *page) {
                // Looks at tab 1, the one opened above, since the keyword was handed to that tab.
                return !qobject_cast<CSearchPageWidget *>(page)->resultPage(1)->rows().isEmpty();
            },
            [](QWidget *) { CSearchPageWidget::closePage(); }},
    };
    // Joining copies both lists into a third, with this file's entries first. It is static as
    // well, because the function returns a reference to it.
    static const QList<FaultDialog> all = list + workbenchAndDocumentDialogs();
    return all;
}

} // namespace e2etest
