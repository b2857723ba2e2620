// The rest of what a person opens that waits on the service: the company
// workbench with the pages of its work types and the dialogs of its buttons,
// and the document dialogs (permissions, move, copy-to). Each is opened the way its owner opens it, for a
// seeded record, so that its first requests meet the service's faults.
#include "faultdialogs.h"

#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/cteamdeedwidget.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <company/workspace/cteamswitchwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <data/organisation/cteammanager.h>
#include <documents/ccopytowidget.h>
#include <documents/cmydocwidget.h>
#include <documents/drive/cmoveassistantbase.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/permissions/cpermissionsettingwidget.h>
#include <widgets/datawidgets/pickers/cteamitemselectwidget.h>
#include <widgets/datawidgets/pickers/cteammanagermemberwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <QtTest>

#include <algorithm>

namespace e2etest {

namespace {

    // The company the user owns, one he is a member of, a document of his
    // drive and the plan's project.
    constexpr qint64 kOwnCompany = 3000001;
    // The user's role differs between the two companies, and the settings dialog shows a company's
    // name in a different widget for each. Hence two entries with one opener.
    constexpr qint64 kMemberCompany = 3000101;
    constexpr qint64 kDocument = 8200006;
    constexpr qint64 kPlanProject = 4000001;
    const QString kOwnCompanyName = QStringLiteral("星河智造科技有限公司");
    const QString kMemberCompanyName = QStringLiteral("云帆数字营销有限公司");

    // Null when the widget was not made or is of another class, so callers test the result before
    // they set a record.
    template <class T>
    T *openByName(const char *className, const QString &title = QString())
    {
        return qobject_cast<T *>(ShowWidgetByName<T>(QLatin1String(className), title));
    }

    // The owned company's workbench, from the navigation bar.
    CTeamWorkTablePage *openWorkbench(CMainWindow *main)
    {
        // Each workbench entry starts from the navigation bar, so it does not matter which page
        // the entry before it left on view.
        QTest::mousePress(main->navigateBar()->item(NavigateParam::kCompany), Qt::LeftButton);
        // The page changes some time after the press, so shownPage() is read only when the
        // navigation id says the company page is there. After ten seconds the entry counts as not
        // opened.
        if (!QTest::qWaitFor([main] { return main->currentNavId() == NavigateParam::kCompany; }, 10000))
            return nullptr;
        auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
        if (!page)
            return nullptr;
        // The company is chosen explicitly, since the user belongs to several and the page may be
        // showing another one.
        page->showTeam(kOwnCompany);
        return page->workPage()->workTablePage();
    }

    // The page of one work type, as its tile opens it.
    template <int WorkType>
    QWidget *openWorkType(CMainWindow *main)
    {
        CTeamWorkTablePage *bench = openWorkbench(main);
        if (!bench)
            return nullptr;
        // Selecting the type puts its page on the stack, so currentWidget() has to be read after
        // this call.
        bench->selectWorkType(WorkType, 0);
        // The page stays owned by the workbench's stack; callers must not delete it.
        return bench->pageStack()->currentWidget();
    }

    // The table stores plain function pointers, which cannot carry a number. The work type is
    // therefore a template argument: workType<2> stores the address of openWorkType<2>. These
    // entries check only the waits, and their empty close function keeps the walk from deleting a
    // page of the main window.
    template <int WorkType>
    FaultDialog workType(const char *name)
    {
        return {name, &openWorkType<WorkType>, nullptr, [](QWidget *) {}};
    }

    // Serves the owned company and the one the user is only a member of. The id alone decides
    // which form the dialog shows.
    QWidget *openSettings(qint64 companyId)
    {
        auto *dialog = openByName<CTeamSettingWidget>("CTeamSettingWidget", QStringLiteral("设置"));
        if (dialog)
            dialog->setTeamId(companyId);
        return dialog;
    }

} // namespace

const QList<FaultDialog> &workbenchAndDocumentDialogs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<FaultDialog> list = {
        {"company workbench", [](CMainWindow *main) -> QWidget * { return openWorkbench(main); },
            [](QWidget *) {
                // Asks the manager's store and not the page. Finding the company is not enough, as
                // it may be known without its details; `detailed` has to be set too.
                TaskBo company;
                return CTeamManager::instance()->teamById(company, kOwnCompany) && company.detailed;
            },
            [](QWidget *) {}},
        workType<2>("workbench company projects"),
        workType<18>("workbench company tasks"),
        workType<3>("workbench company files"),
        workType<4>("workbench organisation"),
        workType<6>("workbench approvals initiated"),
        workType<7>("workbench approvals to answer"),
        workType<9>("workbench customer profiles"),
        workType<14>("workbench customers"),
        workType<15>("workbench public pool"),
        workType<16>("workbench customer statistics"),
        workType<11>("workbench human resources"),
        workType<12>("workbench statistics"),
        {"company settings", [](CMainWindow *) { return openSettings(kOwnCompany); },
            [](QWidget *dialog) {
                // The owner gets the name in an edit field. It must equal the seeded name, so an
                // empty field does not pass.
                return dialog->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->text()
                    == kOwnCompanyName;
            }},
        {"company information", [](CMainWindow *) { return openSettings(kMemberCompany); },
            [](QWidget *dialog) {
                // A mere member gets the name in a label, which is found by its object name.
                return dialog->findChild<QLabel *>(QStringLiteral("label_10"))->text() == kMemberCompanyName;
            }},
        {"company transfer",
            [](CMainWindow *) {
                // The check below waits for the box of possible new owners to have at least one
                // entry.
                auto *dialog = openByName<CTeamDeedWidget>("CTeamDeedWidget", QStringLiteral("转让公司"));
                if (dialog)
                    dialog->setTeamId(kOwnCompany);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) { return qobject_cast<CTeamDeedWidget *>(dialog)->ownerBox()->count() > 0; }},
        {"company administrators",
            [](CMainWindow *) {
                auto *dialog = openByName<CTeamManagerMemberWidget>(
                    "CTeamManagerMemberWidget", QStringLiteral("设置管理员"));
                if (dialog)
                    dialog->setTeamId(kOwnCompany);
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                // The picker must show at least one administrator as selected; an empty selection
                // means that the read has not come through.
                return !qobject_cast<CTeamManagerMemberWidget *>(dialog)
                            ->picker()
                            ->selectedIdList()
                            .isEmpty();
            }},
        {"company switcher",
            [](CMainWindow *) -> QWidget * {
                // Made directly and not by class name, so it also has to be shown here. It has no
                // parent, and the entry has no close function, so the walk closes and deletes it.
                auto *switcher = new CTeamSwitchWidget;
                switcher->setCurrentTeam(kOwnCompany);
                switcher->show();
                return switcher;
            },
            [](QWidget *switcher) {
                // Exactly four rows, one for each company the switcher should list for the seeded
                // user.
                return qobject_cast<CTeamSwitchWidget *>(switcher)->listWidget()->count() == 4;
            }},
        {"new company",
            [](CMainWindow *) {
                return static_cast<QWidget *>(
                    openByName<CCreateTeamWidget>("CCreateTeamWidget", QStringLiteral("新建公司")));
            },
            [](QWidget *dialog) {
                // One entry alone does not count as loaded; the provinces have to be there as
                // well.
                return qobject_cast<CCreateTeamWidget *>(dialog)->provinceBox()->count() > 1;
            }},
        {"document permissions",
            [](CMainWindow *) {
                auto *dialog = openByName<CPermissionSettingWidget>(
                    "CPermissionSettingWidget", QStringLiteral("权限设置"));
                if (dialog) {
                    // The owner is set before the document, so the project is already known when
                    // the document's id arrives.
                    dialog->setOwner(kPlanProject, 0);
                    dialog->setArcId(kDocument);
                }
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                return qobject_cast<CPermissionSettingWidget *>(dialog)->hasPermissions();
            },
            nullptr,
            // Once the read ended, "确认" says why it cannot confirm, never
            // that the read is still going on.
            [](QWidget *dialog) {
                // Passes in two cases: the dialog can build its request, or it refuses with a text
                // that lacks "正在" (in progress). A refusal that still speaks of a running read
                // fails, because by then the wait is over.
                auto *permissions = qobject_cast<CPermissionSettingWidget *>(dialog);
                PermissionRequest payload;
                QString refusal;
                return permissions->payload(payload, refusal) || !refusal.contains(QStringLiteral("正在"));
            }},
        {"document move",
            [](CMainWindow *) {
                auto *dialog = openByName<CMoveFileWidget>("CMoveFileWidget");
                if (dialog) {
                    // The dialog gets the document to move before its mode is set.
                    dialog->setSource(0, {kDocument});
                    dialog->setMode(0);
                }
                return static_cast<QWidget *>(dialog);
            },
            [](QWidget *dialog) {
                // Looks at the list on view at the moment, which needs at least one row.
                return qobject_cast<CMoveFileWidget *>(dialog)->assistant()->currentList()->count() > 0;
            }},
        {"document copy-to",
            [](CMainWindow *) {
                auto *dialog = openByName<CCopyToWidget>("CCopyToWidget", QStringLiteral("复制到"));
                // The source is given as a list, here of the one seeded document.
                if (dialog)
                    dialog->setCopySource({kDocument}, false);
                return static_cast<QWidget *>(dialog);
            },
            // Rows in the drive tab's list on view (its other list slides in
            // when a folder is entered).
            [](QWidget *dialog) {
                // findChildren searches the whole tab, so it returns the hidden list as well as
                // the one on view.
                const auto lists
                    = qobject_cast<CCopyToWidget *>(dialog)->myDocumentsTab()->findChildren<QListWidget *>();
                // isVisible() is also false when a parent is hidden, so rows in a list out of view
                // do not count. If the tab has no lists at all, the result is false.
                return std::any_of(lists.cbegin(), lists.cend(),
                    [](const QListWidget *list) { return list->isVisible() && list->count() > 0; });
            }},
    };
    return list;
}

} // namespace e2etest
