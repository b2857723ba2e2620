// Every top-level window class that can be made here is shown and must carry
// a product title: never a class or form name ("CTaskInfoWidget",
// "CWarnWidget", "Form"), whatever its form says. The title comes from the
// window itself, its title label or the client's name. A dialog that draws its
// own title bar is listed in the task bar under the words its header shows,
// also after its opener turned it into another form of itself.
#include <app/imframe/imframefixture.h>
#include <app/mainwindow/mainwindowfixture.h>

#include <app/createdialogs/caddchatgroupwidget.h>
#include <app/createdialogs/caddfriendwidget.h>
#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/createdialogs/cxmmbswidget.h>
#include <app/dialogs/caboutwidget.h>
#include <app/dialogs/cfastnewwidget.h>
#include <app/dialogs/cupdatepassword.h>
#include <app/dialogs/cuserinfowidget.h>
#include <app/guide/cguidewidget.h>
#include <app/imhost/imframe/msgbox/msgbox.h>
#include <app/login/cloginwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmoretipwidget.h>
#include <app/tray/cmsgballoonwidget.h>
#include <app/tray/csysnaviwidget.h>
#include <apps/mail/ctjyxwidget.h>
#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/cydxmmbwidget.h>
#include <company/hr/cexportexcelwidget.h>
#include <company/hr/cgstjwidget.h>
#include <company/hr/cgzdtwidget.h>
#include <company/hr/czpxmwidget.h>
#include <company/organization/ccreatedepartmentwidget.h>
#include <company/organization/cdptselectwidget.h>
#include <company/organization/cteamaddmemberwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <company/statistics/ccyxmdtwidget.h>
#include <company/statistics/cxmgkwidget.h>
#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/cteamdeedwidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/caddfriendto.h>
#include <crm/profiles/ckhzlbgjlwidget.h>
#include <crm/profiles/ckjfwwidget.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <crm/sales/ckhsjcfwidget.h>
#include <crm/sales/cqdzylistwidget.h>
#include <crm/sales/khcjwidget.h>
#include <crm/sales/khdrwidget.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/lists/tcgpwidget.h>
#include <crm/sales/xjkhwidget.h>
#include <crm/sales/xsszwidget.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <documents/assistant/csharelinkwidget.h>
#include <documents/ccopytotipwidget.h>
#include <documents/ccopytowidget.h>
#include <documents/cversionwidget.h>
#include <documents/drive/cjudgewindow.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/drive/csendfilewidget.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <documents/permissions/cpermissionsettingwidget.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/templates/cimporttemplatewidget.h>
#include <documents/upload/cdoccombinewidget.h>
#include <documents/upload/cnewfolderwidget.h>
#include <documents/upload/cuploadfilewidget.h>
#include <finance/accounts/czmtjwidget.h>
#include <finance/approvals/cplczwidget.h>
#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/csetapprover.h>
#include <finance/approvals/csetapproverwidget.h>
#include <finance/approvals/ctbgswidget.h>
#include <finance/bookkeeping/cglflwidget.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/claims/cbxjlwidget.h>
#include <finance/claims/csqbxwidget.h>
#include <platform/windowlooks/windowtitles.h>
#include <projects/members/ccypjwidget.h>
#include <projects/members/cgzkkwidget.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/pages/cnewplanwidget.h>
#include <projects/pages/cplanstatistics.h>
#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cprojectmemberswidget.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <projects/settings/cteamtoproject.h>
#include <projects/settings/cxmgdczwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>
#include <projects/settings/czxmlistwidget.h>
#include <projects/task/ccopytaskwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/datawidgets/dialogs/cgointowidget.h>
#include <widgets/datawidgets/media/cplayerwidget.h>
#include <widgets/datawidgets/pickers/cpersonlistwidget.h>
#include <widgets/datawidgets/pickers/cteammanagermemberwidget.h>
#include <widgets/dialogs/cloadingwidget.h>
#include <widgets/dialogs/cnettipwidget.h>
#include <widgets/dialogs/cofficetipwidget.h>
#include <widgets/dialogs/cpackagewidget.h>
#include <widgets/dialogs/ctippopwidget.h>
#include <widgets/dialogs/ctipwidget.h>
#include <widgets/dialogs/cwarnwidget.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QtTest>

#include <functional>

// The frame fixture's window counts its deletions (defined by the frame's
// own tests in their program).
int imtest::ImWindow::deleted = 0;

namespace {

// Makes and shows one window; returns it (null when it could not be made).
using Opener = std::function<QWidget *()>;

// Finds a window that its creator does not hand back: the first top-level widget that is absent
// from the earlier snapshot and belongs to a ui::Window. Null means nothing new appeared, which
// the tests then report as a failed opener.
QWidget *lastImWindow(const QList<QPointer<QWidget>> &before)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!before.contains(w) && ui::Window::FromWidget(w))
            return w;
    }
    return nullptr;
}

// Guarded pointers are kept instead of raw ones because a window may die after the snapshot. Its
// entry then turns null, so a new window placed at the same address is not mistaken for the old
// one.
QList<QPointer<QWidget>> topLevels()
{
    QList<QPointer<QWidget>> list;
    for (QWidget *w : QApplication::topLevelWidgets())
        list << w;
    return list;
}

} // namespace

// Lets a std::function travel in a QVariant and so in a test table column. The macro specialises a
// Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Opener)

class TestWindowTitleWalk : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everyTopLevelWindowCarriesAProductTitle_data();
    void everyTopLevelWindowCarriesAProductTitle();
    // QtTest looks for a table under each test's own name, so this slot and the one for the
    // pictures only forward to the shared table. A window added there is covered by all three
    // tests.
    void aDialogIsListedUnderTheTitleItsHeaderShows_data() { everyTopLevelWindowCarriesAProductTitle_data(); }
    void aDialogIsListedUnderTheTitleItsHeaderShows();
    void everyPictureAWindowNamesIsThere_data() { everyTopLevelWindowCarriesAProductTitle_data(); }
    void everyPictureAWindowNamesIsThere();

private:
    // A member and not a local of initTestCase, so the server lives as long as the test object and
    // can answer windows opened in later rows.
    orvtest::LoopbackServer m_server;
};

// Runs once, before any row. The service is started before the user is logged in and the frame is
// brought up. If it does not start, QVERIFY returns here and QtTest runs none of the tests.
void TestWindowTitleWalk::initTestCase()
{
    QVERIFY(mwtest::startService(m_server));
    mwtest::logInTestUser();
    imtest::startFrame();
}

// Runs after every row, also after a failed one. A failed check returns from the test early,
// possibly before the window was scheduled for deletion, so leftovers are dealt with here and do
// not stay on screen for the next row.
void TestWindowTitleWalk::cleanup()
{
    mwtest::resetWindows();
    CTools::closeLoading();
    // Windows of the IM frame are destroyed, while other visible ones are only hidden: the single
    // instances among them are asked for again by later rows and must stay alive. The main window
    // is exempt from the hiding.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (ui::Window *window = ui::Window::FromWidget(w))
            window->DestroyWindow();
        else if (w->isVisible() && !qobject_cast<CMainWindow *>(w))
            w->hide();
    }
    imtest::settle();
}

// Each row carries a function that makes the window, not the window itself. QtTest fills the whole
// table before the first row runs, so ready-made windows would all exist at once and cleanup()
// would act on ones not yet tested.
void TestWindowTitleWalk::everyTopLevelWindowCarriesAProductTitle_data()
{
    QTest::addColumn<Opener>("open");
    // Whether the window belongs to the test (else to its class or the registry).
    QTest::addColumn<bool>("owned");
// The class name becomes the row's name, so a failure names its window. The class must derive from
// QWidget and have a constructor that needs no arguments. The semicolon is left to the place of
// use.
#define WINDOW(Class)                                                                                        \
    QTest::newRow(#Class) << Opener([] { return static_cast<QWidget *>(new Class); }) << true
    WINDOW(CAboutWidget);
    WINDOW(CAddChatGroupWidget);
    WINDOW(CAddFriendWidget);
    WINDOW(CUpdatePassword);
    WINDOW(CUserInfoWidget);
    WINDOW(CLoginWidget);
    WINDOW(CCreateProjectWidget);
    WINDOW(CXmmbsWidget);
    WINDOW(CTjyxWidget);
    WINDOW(CXjmbTypeWidget);
    WINDOW(CXmmbInfoWidget);
    WINDOW(CYdxmmbWidget);
    WINDOW(CZMTJWidget);
    WINDOW(CExportExcelWidget);
    WINDOW(CGstjWidget);
    WINDOW(CGzdtWidget);
    WINDOW(CZpxmWidget);
    WINDOW(CCreateDepartmentWidget);
    WINDOW(CDptSelectWidget);
    WINDOW(CTeamAddMemberWidget);
    WINDOW(CTeamMembersWidget);
    WINDOW(CCyXmdtWidget);
    WINDOW(CXmgkWidget);
    WINDOW(CCreateTeamWidget);
    WINDOW(CTeamDeedWidget);
    WINDOW(CTeamSettingWidget);
    WINDOW(CContactInfoWidget);
    WINDOW(CMessagePageWidget);
    WINDOW(CTeamInfoWidget);
    WINDOW(CAddFriendTo);
    WINDOW(CkhzlBgjlWidget);
    WINDOW(CKJFWWidget);
    WINDOW(CTeamCKHZLWidget);
    WINDOW(CKhsjcfWidget);
    WINDOW(CQdzyListWidget);
    WINDOW(khcjWidget);
    WINDOW(khdrWidget);
    WINDOW(khfpWidget);
    WINDOW(tcgpWidget);
    WINDOW(xjkhWidget);
    WINDOW(xsszWidget);
    WINDOW(CFileAssistantWindow);
    WINDOW(CShareLinkWidget);
    WINDOW(CCopyToTipWidget);
    WINDOW(CCopyToWidget);
    WINDOW(CVersionWidget);
    WINDOW(CJudgeWindow);
    WINDOW(CMoveFileWidget);
    WINDOW(CRecycleBinWidget);
    WINDOW(CSendFileWidget);
    WINDOW(CCombineRecWidget);
    WINDOW(CPermissionSettingWidget);
    WINDOW(CContactSelectFrom);
    WINDOW(CImportTemplateWidget);
    WINDOW(CDocCombineWidget);
    WINDOW(CNewFolderWidget);
    WINDOW(CUploadFileWidget);
    WINDOW(CPLCZWidget);
    WINDOW(CPLSPJZWidget);
    WINDOW(CSetApprover);
    WINDOW(CSetApproverWidget);
    WINDOW(CGlflWidget);
    WINDOW(CXjzmWidget);
    WINDOW(CZmxqWidget);
    WINDOW(CBxjlWidget);
    WINDOW(CSqbxWidget);
    WINDOW(CCypjWidget);
    WINDOW(CGzkkWidget);
    WINDOW(CXmCyglWidget);
    WINDOW(CGoIntoWidget);
    WINDOW(CNewPlanWidget);
    WINDOW(CPlanStatistics);
    WINDOW(CTBGSWidget);
    WINDOW(CFzxmWidget);
    WINDOW(CProjectMembersWidget);
    WINDOW(CProjectSettingWidget);
    WINDOW(CTeamToProject);
    WINDOW(CXmGdczWidget);
    WINDOW(CXmToXmmbWidget);
    WINDOW(CZXMListWidget);
    WINDOW(CCopyTaskWidget);
    WINDOW(CTaskInfoWidget);
    WINDOW(CNetTipWidget);
    WINDOW(COfficeTipWidget);
    WINDOW(CPackageWidget);
    WINDOW(CPersonListWidget);
    WINDOW(CPlayerWidget);
    WINDOW(CTeamManagerMemberWidget);
#undef WINDOW
    // The registry gets the class name and the caption as separate arguments, so this row would
    // show it if the class name ended up as the title in place of 删除提醒.
    QTest::newRow("CWarnWidget") << Opener([] {
        return CWidgetManager::instance()->createWidget(
            QStringLiteral("CWarnWidget"), QStringLiteral("删除提醒"), nullptr, nullptr);
    }) << true;
    QTest::newRow("CTipWidget") << Opener([] {
        return CWidgetManager::instance()->createWidget(
            QStringLiteral("CTipWidget"), QStringLiteral("提示"), nullptr, nullptr);
    }) << true;
    // showLoading() is not used for a result here; the window is picked up afterwards through
    // currentLoading(). It is not the test's to delete, and cleanup() closes it with
    // closeLoading().
    QTest::newRow("CLoadingWidget") << Opener([] {
        CTools::showLoading(nullptr);
        return static_cast<QWidget *>(CTools::currentLoading());
    }) << false;
    // Same pattern as the loading window: the call shows the tip, and currentTip() tells which
    // widget it was. If there is none, the null result fails the row's first check.
    QTest::newRow("CTipPopWidget") << Opener([] {
        CTools::showTip(QStringLiteral("保存成功"));
        return static_cast<QWidget *>(CTools::currentTip());
    }) << false;
    // Dialogs whose opener turns them into another form after building them.
    QTest::newRow("CNewPlanWidget editing a group") << Opener([] {
        // The dialog is built plain and changed before it is shown, so a title fixed in the
        // constructor would no longer match the header in the header test.
        auto *dialog = new CNewPlanWidget;
        ScheduleSummaryBo group;
        group.summaryBean.id = 7;
        group.summaryBean.title = QStringLiteral("第一阶段");
        dialog->prepareEdit(group, 1);
        return static_cast<QWidget *>(dialog);
    }) << true;
    QTest::newRow("CUploadFileWidget read-only") << Opener([] {
        auto *dialog = new CUploadFileWidget;
        dialog->setReadOnlyUpload();
        return static_cast<QWidget *>(dialog);
    }) << true;
    // Takes the path a user takes, through the menu's own click handler. The factory notes the
    // window in a local guarded pointer, so the row gets null if the handler has already deleted
    // it.
    QTest::newRow("CAboutWidget from the main menu") << Opener([] {
        QPointer<QWidget> about;
        CMoreTipWidget::setAboutFactory([&about] { return about = new CAboutWidget; });
        CMoreTipWidget::instance()->on_aboutBtn_clicked();
        // The factory holds a reference to the local variable above, so it has to be taken out
        // again before this function returns. Left in place, a later click would write through a
        // dangling reference.
        CMoreTipWidget::setAboutFactory({});
        return static_cast<QWidget *>(about);
    }) << true;
    QTest::newRow("CMainWindow") << Opener([] { return static_cast<QWidget *>(new CMainWindow); }) << true;
    // The instance belongs to its class, so this row and the similar ones are marked as not owned.
    // Deleting it here would pull it from under the rows of the other two tests, which ask for it
    // again.
    QTest::newRow("CMoreTipWidget") << Opener([] {
        return static_cast<QWidget *>(CMoreTipWidget::instance());
    }) << false;
    QTest::newRow("CFastNewWidget") << Opener([] {
        return static_cast<QWidget *>(CFastNewWidget::instance());
    }) << false;
    QTest::newRow("CGuideWidget") << Opener([] { return static_cast<QWidget *>(CGuideWidget::instance()); })
                                  << false;
    QTest::newRow("CMsgBalloonWidget")
        << Opener([] { return static_cast<QWidget *>(CMsgBalloonWidget::instance()); }) << false;
    QTest::newRow("CSysNaviWidget") << Opener([] { return static_cast<QWidget *>(new CSysNaviWidget); })
                                    << true;
    // The box is not returned to the caller, so the top-level windows are noted before the call
    // and the new one is searched for after it. The snapshot has to come first, or the box would
    // count as old. Its callback ignores the answer, as nobody presses a button.
    QTest::newRow("MsgBox") << Opener([] {
        const QList<QPointer<QWidget>> before = topLevels();
        ShowMsgBox(
            nullptr, u"确实要删除该成员吗？", [](MsgBoxRet) {}, u"提示", u"确定", u"取消");
        return lastImWindow(before);
    }) << false;
    // GetHWND() yields the widget behind the frame's window. The window itself may be null, so
    // that is passed on for the test to report instead of being dereferenced.
    QTest::newRow("IM window named after its class") << Opener([] {
        imtest::ImWindow *window = imtest::openImWindow(u"walk");
        return window ? static_cast<QWidget *>(window->GetHWND()) : nullptr;
    }) << false;
}

// Builds one window, shows it and judges the title only after pending events have run, so that a
// title set in reaction to being shown is the one checked.
void TestWindowTitleWalk::everyTopLevelWindowCarriesAProductTitle()
{
    QFETCH(Opener, open);
    QFETCH(bool, owned);
    QPointer<QWidget> window = open();
    QVERIFY(window);
    QVERIFY(window->isWindow());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QString title = window->windowTitle();
    // The message carries the rejected title, so a failing row shows at once which name leaked
    // through, for example "Form".
    QVERIFY2(!windowtitles::isClassLike(title), qPrintable(QStringLiteral("title \"%1\"").arg(title)));
    // The widget's title and that of the native window behind it are stored separately. The native
    // one is what the task bar gets, and it exists only once the window has been created, which
    // show() has done by now.
    QCOMPARE(window->windowHandle()->title(), title);
    // deleteLater() waits for the event loop, so handlers still on their way finish first. Windows
    // that are not owned are left to cleanup().
    if (owned)
        window->deleteLater();
}

// Compares the title with what the window draws itself. It covers only frameless dialogs; other
// rows are skipped, as is one whose top band shows no text.
void TestWindowTitleWalk::aDialogIsListedUnderTheTitleItsHeaderShows()
{
    QFETCH(Opener, open);
    QFETCH(bool, owned);
    QPointer<QWidget> window = open();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    const QString title = window->windowTitle();
    // Scheduled this early because QSKIP and a failed check both leave the function at once. The
    // window can still be used below, since no events are processed in between and the deletion
    // waits for them.
    if (owned)
        window->deleteLater();
    // windowType() is compared as a whole, so tool windows, popups and plain windows are skipped
    // even when they have no frame.
    if (window->windowType() != Qt::Dialog || !window->windowFlags().testFlag(Qt::FramelessWindowHint))
        QSKIP("the window system draws this window's title");
    // What a person reads at the top: the shown texts of the header band.
    QStringList header;
    // findChildren() also returns labels of separate windows that are children of this one, so the
    // window is compared as well. Only the label's top edge counts, in window coordinates: one
    // starting at y = 49 belongs to the header, one at y = 50 does not.
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        const QString text = label->text().trimmed();
        if (label->window() == window && label->isVisibleTo(window) && !text.isEmpty()
            && label->mapTo(window, QPoint(0, 0)).y() < 50)
            header << text;
    }
    if (header.isEmpty())
        QSKIP("no text in the header band");
    // contains() on the list compares whole texts. With a header of "提示" and "确定", the title "提示"
    // passes, while "提示框" fails although it begins the same way.
    QVERIFY2(header.contains(title),
        qPrintable(QStringLiteral("titled \"%1\", the header shows \"%2\"").arg(title, header.join(" | "))));
    QCOMPARE(window->windowHandle()->title(), title);
}

// Walks the style sheets set on the window and on each widget below it, collects the resource
// paths they name and fails with the full list, so one run shows all the gaps of a window.
void TestWindowTitleWalk::everyPictureAWindowNamesIsThere()
{
    QFETCH(Opener, open);
    QFETCH(bool, owned);
    QPointer<QWidget> window = open();
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    // A picture named in a style sheet that the resources lack draws
    // nothing: an empty place where an icon should be.
    static const QRegularExpression named(QStringLiteral("url\\(\\s*[\"']?(:/[^)\"']+)"));
    // The pattern takes only paths that begin with ":/", with or without quotes, and stops at the
    // closing quote or bracket: url(":/a/b.png") gives :/a/b.png. Relative paths and files on disk
    // are passed over.
    QStringList missing;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    // findChildren() leaves out the widget it is called on, so the window is added by hand;
    // otherwise pictures named in its own style sheet would go unchecked.
    widgets.prepend(window);
    for (const QWidget *widget : widgets) {
        auto it = named.globalMatch(widget->styleSheet());
        while (it.hasNext()) {
            // A path without quotes may have spaces before the bracket, which the pattern captures
            // too; untrimmed, an existing picture would look missing.
            const QString path = it.next().captured(1).trimmed();
            const QString entry = path + QStringLiteral(" (") + widget->objectName() + QLatin1Char(')');
            // QFile accepts ":/" paths and looks them up in the resources built into the program.
            // A picture named twice by one widget, say in its normal and its hover rule, is listed
            // once.
            if (!QFile::exists(path) && !missing.contains(entry))
                missing << entry;
        }
    }
    // Comes before the verdict because a failing QVERIFY2 returns and would leave the window
    // undeleted. The list holds only strings, so it does not depend on the widgets any more.
    if (owned)
        window->deleteLater();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

ORV_TEST_CLASS(TestWindowTitleWalk, "gui");
#include "tst_windowtitlewalk.moc"
