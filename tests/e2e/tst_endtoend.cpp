// The end-to-end walk. The local service runs as a process; the client's
// frame runs in this test process exactly as main runs it (beginProcess,
// MainThread's Init, the Qt start-up, and after the walk the quit path,
// MainThread's Cleanup and endProcess). The seeded account is typed into the
// real login window and the login button clicked; the walk then goes on from
// the hand-over to the main window.
//
// Extending the walk: each page that is added to the main window adds one
// step to walkMainWindow (open the page, wait until it shows its data, write
// its screenshot). At the end no request may have met "no handler".
#include "devserviceprocess.h"

#include <QCheckBox>
#include <app/callback/login/login_manager.h>
#include <app/dialogs/caboutwidget.h>
#include <app/dialogs/cfastnewwidget.h>
#include <app/dialogs/cquickcreatedialogs.h>
#include <app/dialogs/cupdatepassword.h>
#include <app/dialogs/cuserinfowidget.h>
#include <app/home/chomepagewidget.h>
#include <app/imframe/util/windows_manager.h>
#include <app/imsdk/host_callbacks.h>
#include <app/imsdk/session_window_helper.h>
#include <app/login/cloginwidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmoretipwidget.h>
#include <app/mainwindow/cmorewidget.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <app/mainwindow/guide/cbubguidwidget.h>
#include <app/mainwindow/guide/cbubwidget.h>
#include <app/mainwindow/guide/cguidewidget.h>
#include <app/newproject/ccreateprojectwidget.h>
#include <app/newproject/cxmmbswidget.h>
#include <app/startup/appentry.h>
#include <app/startup/loginhandover.h>
#include <app/startup/mainthread.h>
#include <app/startup/qtclient.h>
#include <app/tray/cmsgballoonwidget.h>
#include <app/tray/csysnaviwidget.h>
#include <app/tray/ctraypos.h>
#include <apps/mail/ctjyxwidget.h>
#include <apps/mail/cyjtzpage.h>
#include <apps/page/cyingyongitem.h>
#include <apps/page/cyingyongpagewidget.h>
#include <apps/page/cyingyongtreewidget.h>
#include <apps/search/csearchcontrollerpanle.h>
#include <apps/search/csearchpagewidget.h>
#include <apps/search/csearchrespage.h>
#include <apps/search/csearchresultpanel.h>
#include <apps/search/csearchrwitem.h>
#include <apps/search/csearchtippanel.h>
#include <apps/search/csearchtxlitem.h>
#include <apps/search/csearchwjitem.h>
#include <apps/search/csearchxmtditem.h>
#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypeitem.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <apps/templates/cydxmmbwidget.h>
#include <company/accounts/czmtjwidget.h>
#include <company/chart/cwebchartwidget.h>
#include <company/hr/cexportexcelwidget.h>
#include <company/hr/cgstjwidget.h>
#include <company/hr/cgzdtwidget.h>
#include <company/hr/cteamrlfxpage.h>
#include <company/organization/cdepartmentiteamwidget.h>
#include <company/organization/cdepartmentsettingwidget.h>
#include <company/organization/cdepartmentwidget.h>
#include <company/organization/ctditemselectwidget.h>
#include <company/organization/cteamaddmemberwidget.h>
#include <company/organization/cteammemberswidget.h>
#include <company/organization/cteamzzjgpage.h>
#include <company/projectlist/cteambmxmpage.h>
#include <company/projectlist/cteamprojectwidget.h>
#include <company/projectlist/cteamxmfilterwidget.h>
#include <company/statistics/ccyxmdtwidget.h>
#include <company/statistics/ckqtablewidget.h>
#include <company/statistics/cprojecthourspage.h>
#include <company/statistics/crwwclpage.h>
#include <company/statistics/cteamgstjpage.h>
#include <company/statistics/cteamkqtjpage.h>
#include <company/statistics/cteamsjtjpage.h>
#include <company/statistics/cteamxmlbpage.h>
#include <company/statistics/cteamxmtjpage.h>
#include <company/statistics/cxmgkwidget.h>
#include <company/statistics/cxmgspage.h>
#include <company/statistics/cxmjditemwidget.h>
#include <company/workspace/ccreateteamwidget.h>
#include <company/workspace/ctdsettingselectwidget.h>
#include <company/workspace/cteambaseproxypage.h>
#include <company/workspace/cteamhomepage.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamsettingwidget.h>
#include <company/workspace/cteamswitchwidget.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <contacts/ccontactinfowidget.h>
#include <contacts/cmemberitem.h>
#include <contacts/cmessagepagewidget.h>
#include <contacts/cmessagetypewidget.h>
#include <contacts/cprojectnotifywidget.h>
#include <contacts/ctaskdynamicwidget.h>
#include <contacts/cteaminfowidget.h>
#include <contacts/page/ccontactspagewidget.h>
#include <contacts/page/ccontactstreewidget.h>
#include <contacts/page/cfriendrequestwidget.h>
#include <contacts/page/cnewmessagewidget.h>
#include <contacts/page/ctxlmemberspage.h>
#include <core/cuserdata.h>
#include <core/cwebservice.h>
#include <core/records/messagerecords.h>
#include <crm/profiles/chypanel.h>
#include <crm/profiles/ckhzlbgjlwidget.h>
#include <crm/profiles/ckhzltablewidget.h>
#include <crm/profiles/ckjfwwidget.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <crm/profiles/cteamkhinfoitem.h>
#include <crm/profiles/cteamkhzlpage.h>
#include <crm/sales/bgjlwidget.h>
#include <crm/sales/ccjxxwidget.h>
#include <crm/sales/ckhsjcfwidget.h>
#include <crm/sales/cqdzylistwidget.h>
#include <crm/sales/csalescustomermodel.h>
#include <crm/sales/csalesmembertree.h>
#include <crm/sales/cteamgpglpage.h>
#include <crm/sales/cteamkhglpage.h>
#include <crm/sales/cteamkhtjpage.h>
#include <crm/sales/khcjwidget.h>
#include <crm/sales/khdrwidget.h>
#include <crm/sales/khfpwidget.h>
#include <crm/sales/lists/csalespages.h>
#include <crm/sales/lists/csalesrowwidget.h>
#include <crm/sales/lists/cxsgltables.h>
#include <crm/sales/lists/tcgpwidget.h>
#include <crm/sales/statistics/cstatisticspages.h>
#include <crm/sales/statistics/cstatisticsrows.h>
#include <crm/sales/statistics/cstatisticstables.h>
#include <crm/sales/xjkhwidget.h>
#include <crm/sales/xsszwidget.h>
#include <data/cdepartmentmanager.h>
#include <data/cdocumentcenter.h>
#include <data/cdownloader.h>
#include <data/cmessagemanager.h>
#include <data/cprojectmanager.h>
#include <data/cteammanager.h>
#include <data/cusermanager.h>
#include <data/documenthelpers.h>
#include <data/hostcallbacks.h>
#include <data/imhostrecords.h>
#include <documents/assistant/cdownloadwidget.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <documents/assistant/csharelinkexplorerwidget.h>
#include <documents/assistant/csharelinkwidget.h>
#include <documents/ccloudfileselectwidget.h>
#include <documents/ccopytotipwidget.h>
#include <documents/ccopytowidget.h>
#include <documents/ccopywidget.h>
#include <documents/cfileinfoitemwidget.h>
#include <documents/cimageviewmanager.h>
#include <documents/cmydocexplorerwidget.h>
#include <documents/cmydocitemwidget.h>
#include <documents/cmydocwidget.h>
#include <documents/cmyprodocwidget.h>
#include <documents/cmyteamswidget.h>
#include <documents/companydocs/cteamfileswidget.h>
#include <documents/companydocs/cteamwjpage.h>
#include <documents/cpictureviewer.h>
#include <documents/cversionwidget.h>
#include <documents/documenthostcallbacks.h>
#include <documents/drive/cjudgewindow.h>
#include <documents/drive/cmovefilewidget.h>
#include <documents/drive/crecyclebinexplorerwidget.h>
#include <documents/drive/crecyclebintablewidget.h>
#include <documents/drive/crecyclebinwidget.h>
#include <documents/drive/csendfilewidget.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/explorerroles.h>
#include <documents/mergearea/ccombineexplorerwidget.h>
#include <documents/mergearea/ccombinerecwidget.h>
#include <documents/ownerdocs/cownerdocexplorer.h>
#include <documents/projectdocs/cprojectdocpage.h>
#include <documents/sendto/ccontactselectfrom.h>
#include <documents/sendto/citemselectwidget.h>
#include <documents/templates/cimporttemplatewidget.h>
#include <documents/templates/ctemplatedocexplorerwidget.h>
#include <documents/templates/ctemplatedocpage.h>
#include <documents/templates/ctemplatedoctreeview.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cdoccombinewidget.h>
#include <documents/upload/cnewfolderwidget.h>
#include <documents/upload/cuploadfileitem.h>
#include <documents/upload/cuploadfilewidget.h>
#include <finance/approvals/cgsspage.h>
#include <finance/approvals/cplczwidget.h>
#include <finance/approvals/cplspjzwidget.h>
#include <finance/approvals/csetapprover.h>
#include <finance/approvals/csetapproverwidget.h>
#include <finance/approvals/cspjzpage.h>
#include <finance/approvals/cteamwfqdpage.h>
#include <finance/approvals/cteamwspdpage.h>
#include <finance/approvals/cwfqdpage.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cfytypeitem.h>
#include <finance/bookkeeping/cfytypewidget.h>
#include <finance/bookkeeping/cglflwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/bookkeeping/cxzflwidget.h>
#include <finance/bookkeeping/czminfoitem.h>
#include <finance/bookkeeping/czmtablewidget.h>
#include <finance/bookkeeping/czmxqwidget.h>
#include <finance/bookkeeping/financeclock.h>
#include <finance/claims/cbxjlpage.h>
#include <finance/claims/cbxjlwidget.h>
#include <finance/claims/cbxmxwidget.h>
#include <finance/claims/cfqjzitem.h>
#include <finance/claims/cfqjzpage.h>
#include <finance/claims/claimdaylist.h>
#include <finance/claims/csqbxwidget.h>
#include <im/callback/audio/audio_manager.h>
#include <im/capture/capture_launcher.h>
#include <im/capture/capture_window.h>
#include <im/capture/image_preview_manager.h>
#include <im/gui/broad/broad_form.h>
#include <im/gui/image_view/image_view_form.h>
#include <im/gui/main/link_form.h>
#include <im/gui/rts/board_control.h>
#include <im/gui/rts/rts_form.h>
#include <im/gui/session/at_list_form.h>
#include <im/gui/session/audio_capture_view.h>
#include <im/gui/session/msg_bubble_audio.h>
#include <im/gui/session/msg_bubble_image.h>
#include <im/gui/session/msg_bubble_item.h>
#include <im/gui/session/msg_record_form.h>
#include <im/gui/session/session_form.h>
#include <im/gui/session/session_util.h>
#include <im/gui/team_info/team_notify_form.h>
#include <im/gui/video/video_form.h>
#include <im/gui/video/video_manager.h>
#include <im/module/rts/rts_manager.h>
#include <im/module/service/im_services.h>
#include <im/module/service/photo_service.h>
#include <im/module/session/session_manager.h>
#include <platform/sdk/wrapper/dvzclient.h>
#include <platform/sdk/wrapper/dvztest.h>
#include <platform/ui/control.h>
#include <platform/ui/label.h>
#include <platform/ui/menuwnd.h>
#include <platform/ui/richedit.h>
#include <projects/board/cdroplistwidget.h>
#include <projects/board/cmimedata.h>
#include <projects/board/cprojectrwpage.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/board/crwjhitemwidget.h>
#include <projects/board/crwtablewidget.h>
#include <projects/board/ctaskcontrolwidget.h>
#include <projects/board/ctaskdragwidget.h>
#include <projects/board/ctaskfilterbar.h>
#include <projects/board/ctaskitem.h>
#include <projects/board/ctaskwidget.h>
#include <projects/csummarymanager.h>
#include <projects/currentproject.h>
#include <projects/gantt/cgantt.h>
#include <projects/gantt/cprojectganttpage.h>
#include <projects/gantt/ctgantt.h>
#include <projects/gantt/ganttmodel.h>
#include <projects/home/cgsinfoitem.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/members/ccypjwidget.h>
#include <projects/members/cgzkkwidget.h>
#include <projects/members/cprjchatpage.h>
#include <projects/members/cprojectdynamicpage.h>
#include <projects/members/cpromemberswidget.h>
#include <projects/members/cxmcyglwidget.h>
#include <projects/members/cxmitemselectwidget.h>
#include <projects/pages/ctbgswidget.h>
#include <projects/settings/cfzxmwidget.h>
#include <projects/settings/cprojectsettingwidget.h>
#include <projects/settings/cteamtoproject.h>
#include <projects/settings/cxmsettingwidget.h>
#include <projects/settings/cxmtoxmmbwidget.h>
#include <projects/settings/czxmlistwidget.h>
#include <projects/task/ccopytaskwidget.h>
#include <projects/task/cevaluatewidget.h>
#include <projects/task/ctaskdetailswidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <support/browserrecorder.h>
#include <support/screenshots.h>
#include <support/selvanescript.h>
#include <support/testregistry.h>
#include <widgets/ccombobox.h>
#include <widgets/cdateedit.h>
#include <widgets/celidedlabel.h>
#include <widgets/cflipoverwidget.h>
#include <widgets/climitlineedit.h>
#include <widgets/clistwidget.h>
#include <widgets/cpushbutton.h>
#include <widgets/csearchlineedit.h>
#include <widgets/cselectlistwidget.h>
#include <widgets/cselecttreewidget.h>
#include <widgets/ctabwidget.h>
#include <widgets/ctippopwidget.h>
#include <widgets/ctools.h>
#include <widgets/ctreewidget.h>
#include <widgets/cwarnwidget.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/showwidgetbyname.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

// The main window's menu button (member rows of the organisation chart have
// a button of that name too).
QPushButton *mainMenuButton(CMainWindow *main)
{
    for (QPushButton *button : main->findChildren<QPushButton *>(QStringLiteral("btnSetting"))) {
        // The project page's header has a (hidden) settings button of that name too.
        if (button->parentWidget()->objectName() != QLatin1String("widget_control")
            && button->isVisibleTo(main))
            return button;
    }
    return nullptr;
}
const QString kSeededAccount = QStringLiteral("13800000001");
const QString kSeededPassword = QStringLiteral("orv12345");
} // namespace

namespace {
// Presses a control of a messaging window as a user would.
void click(ui::Window *window, const char16_t *name)
{
    ui::Control *button = window->FindControl(name);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}
} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void logsInWithSeededAccountAndQuitsCleanly();
    void programShowsLoginWindowAndQuitsOnRequest();
    void noRequestMetNoHandler();

private:
    void walkMainWindow(QWidget *mainWindow);
    void walkGanttTab(CMainWindow *main);
    void walkTasksTab(CMainWindow *main);
    void walkCompanyPage(CMainWindow *main);
    void walkProjectsPage(CMainWindow *main);
    void walkBookkeepingTab(CMainWindow *main);
    void walkProjectMembers(CMainWindow *main);
    void walkProjectSettings(CMainWindow *main);
    void walkTaskDialog();
    void walkOrganisationChart(CMainWindow *main);
    void walkSalesPages(CTeamWorkTablePage *bench, QWidget *window);
    void walkHrPages(CTeamWorkTablePage *bench, QWidget *window, const QString &name);
    void walkProjectStatistics(CTeamWorkTablePage *bench, QWidget *window, const QString &name);
    void walkCompanyProjects(CTeamWorkTablePage *bench, QWidget *window, const QString &name);
    void walkCustomerProfiles(CTeamWorkTablePage *bench, QWidget *window);
    void walkCompanyFiles(CTeamWorkTablePage *bench, QWidget *window);
    void walkInitiated(CTeamWorkTablePage *bench, QWidget *window);
    void walkTutorialAndNotifications(CMainWindow *main);
    void walkTeamNotices();
    void walkDocumentLists(QWidget *mainWindow);
    void walkCloudDrive(CMainWindow *main);
    void walkUploadDialogs();
    void walkCopyTo();
    void walkOwnerDocuments();
    void walkFileAssistant(CMainWindow *main);
    void walkHomePage(CMainWindow *main);
    void walkScreenCapture();
    void walkVideoCall();
    void walkVoiceWhiteboardAndPictures();
    void walkSearch(CMainWindow *main);
    void walkAppsPage(CMainWindow *main);
    void walkContactsPage(CMainWindow *main);
    void walkTeamChatComposing();
    void walkTeamToProject();
    void walkApprovals(CTeamWorkTablePage *bench, QWidget *window);
    void walkTemplatesPage(CMainWindow *main);

    e2etest::DevServiceProcess m_service;
    QTemporaryDir m_workFolder;
    QString m_startFolder;
};

void TestEndToEnd::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_workFolder.isValid());
    // The single-instance marker of this walk only (and of its OrvClient).
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_workFolder.path()));
    QVERIFY2(m_service.start(), qPrintable(m_service.error()));
    QVERIFY(m_service.writeConfig(m_workFolder.path()));
    qputenv("DVZ_SEED_FILE", QFile::encodeName(m_service.seedFile()));
    // The IM stand-in's message log of this walk only (a log left by an
    // earlier walk would show its chats instead of the seeded ones).
    dvz::Test::SetDataRoot(m_workFolder.filePath(QStringLiteral("im")).toStdString());
    // The seeded peer that calls the account after login would cover the walk's windows.
    dvz::Test::SetDelay("vchat_call_in", -1);
    // The peer that writes in a project chat after login would land at a
    // different step on every run; the walk keeps the seeded unread state.
    dvz::Test::SetDelay("peer_says", -1);
    CUserData::setDataFolder(m_workFolder.filePath(QStringLiteral("userdata")));
    CUserData::setKeyFilePath(m_workFolder.filePath(QStringLiteral("userdata.key")));
    m_startFolder = QDir::currentPath();
    // The program installs the messaging services through its link; this test links them itself.
    dvz_comp::InstallImServices();
    // The client reads config.ini from its working folder.
    QDir::setCurrent(m_workFolder.path());
}

void TestEndToEnd::cleanupTestCase()
{
    QDir::setCurrent(m_startFolder);
    m_service.stop();
}

void TestEndToEnd::logsInWithSeededAccountAndQuitsCleanly()
{
    ProcessOptions options;
    options.installCrashHandler = false; // QtTest reports crashes itself
    beginProcess({}, options);
    MainThread &mainThread = MainThread::instance();
    mainThread.setRunsQtClient(false);
    mainThread.AttachCurrentThreadWithLoop(kitbase::FrameworkThread::LoopType::UI);

    QSignalSpy handOver(CLoginHandOver::instance(), &CLoginHandOver::signal_handedOver);
    {
        CQtClientSession session;
        auto *login = qobject_cast<CLoginWidget *>(session.loginWindow());
        QVERIFY(login);
        QVERIFY(QTest::qWaitForWindowExposed(login));
        auto *account = login->findChild<QLineEdit *>(QStringLiteral("lineAccount"));
        auto *password = login->findChild<QLineEdit *>(QStringLiteral("linePwd"));
        auto *button = login->findChild<QPushButton *>(QStringLiteral("btnLogin"));
        QVERIFY(account && password && button);
        QTest::keyClicks(account, kSeededAccount);
        QTest::keyClicks(password, kSeededPassword);
        QVERIFY(orvtest::saveWindowShot(login, QStringLiteral("e2e_01_login_typed")));
        QTest::mouseClick(button, Qt::LeftButton);

        QVERIFY2(handOver.wait(30000), qPrintable(m_service.log()));
        QVERIFY(CUserManager::instance()->currentUserId() != 0);
        auto *mainWindow = handOver.first().first().value<QWidget *>();
        if (mainWindow) {
            QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
            QTRY_VERIFY(!session.loginWindow());
            walkMainWindow(mainWindow);
        } else {
            // No main window yet: the login window stays as it is.
            QVERIFY(orvtest::saveWindowShot(login, QStringLiteral("e2e_02_handed_over")));
        }

        // The quit path of the main window: exit the loop with 0, then end the messaging side.
        QCoreApplication::exit(0);
        QuitIM(false);
        QVERIFY(mainThread.isQuitting());
        // The process would end here; the test process goes on without the window.
        delete mainWindow;
    }
    mainThread.DetachCurrentThread();
    QVERIFY(endProcess().isEmpty()); // a plain quit starts nothing again
    mainThread.setRunsQtClient(true);
}

// The bookkeeping tab of the seeded project with 68 entries (eight in claims): its totals
// and rows, then the category dialog from the category filter.
void TestEndToEnd::walkBookkeepingTab(CMainWindow *main)
{
    QWidget *window = main->window();
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    emit home->projectList()->tree()->signal_projectClicked(4000041);
    QTRY_COMPARE(currentProjectId(), qint64(4000041));
    CProjectPageWidget *page = home->projectPage();
    QTRY_VERIFY(page->project().summaryBean.title == QStringLiteral("智慧展厅建设"));
    page->tabButton(CProjectPageWidget::JzTab)->click();
    auto *tab = qobject_cast<CProjectJzPage *>(page->tabs()->widget(CProjectPageWidget::JzTab));
    QVERIFY(tab);
    QTRY_COMPARE_WITH_TIMEOUT(tab->table()->listWidget()->count(), 68, 10000);
    QTRY_VERIFY(tab->totalLabel(1)->text() != QStringLiteral("¥ 0.00"));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_bookkeeping")));

    // "申请报销": the company has approvers; every unclaimed expense ticked.
    QTRY_VERIFY(tab->approversExist());
    tab->button(QStringLiteral("sqbxButton"))->click();
    auto *application = qobject_cast<CSqbxWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(application);
    QTRY_VERIFY_WITH_TIMEOUT(!application->rowIds().isEmpty(), 10000);
    QTRY_COMPARE(application->approverNames().size(), 2);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(application, QStringLiteral("e2e_08_bookkeeping_claim_application")));
    application->close();

    tab->onGlflClicked();
    auto *categories = qobject_cast<CGlflWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(categories);
    QTRY_VERIFY(categories->list(1)->count() > 0);
    QVERIFY(orvtest::saveWindowShot(categories, QStringLiteral("e2e_08_bookkeeping_categories")));
    categories->close();

    // "新建账目": three drafts, then the expense page's "更多分类".
    tab->button(QStringLiteral("xjzmButton"))->click();
    auto *newEntry = qobject_cast<CXjzmWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(newEntry);
    QTRY_VERIFY_WITH_TIMEOUT(newEntry->draftCount() == 3, 10000);
    QTRY_VERIFY(!newEntry->page(0)->categoryPicker()->shownIds().isEmpty());
    QVERIFY(orvtest::saveWindowShot(newEntry, QStringLiteral("e2e_08_bookkeeping_new_entry")));
    CFyTypeWidget *picker = newEntry->page(0)->categoryPicker();
    QTest::mouseClick(picker->moreButton()->typeButton(), Qt::LeftButton);
    QTRY_VERIFY(picker->popup()->isVisible());
    QTRY_VERIFY(picker->popup()->listWidget()->count() > 0);
    QVERIFY(orvtest::saveWindowShot(picker->popup(), QStringLiteral("e2e_08_bookkeeping_more_categories")));
    picker->popup()->hide();
    newEntry->close();

    // A press on the newest row: its details.
    CListWidget *rows = tab->table()->listWidget();
    const qint64 first = rows->item(0)->data(CListWidget::RecordIdRole).toLongLong();
    QTRY_VERIFY(tab->table()->rowWidget(first));
    emit tab->table()->rowWidget(first)->signal_zmxqclicked(first);
    auto *details = qobject_cast<CZmxqWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(details);
    QTRY_VERIFY_WITH_TIMEOUT(!details->loadingShown(), 10000);
    QCOMPARE(details->editor()->accountRecord().id, first);
    QVERIFY(orvtest::saveWindowShot(details, QStringLiteral("e2e_08_bookkeeping_details")));
    details->close();

    // "报销记录": the project's claims by day, the rejected one's details, one of its entries.
    tab->button(QStringLiteral("bxjlButton"))->click();
    auto *records = qobject_cast<CBxjlWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(records);
    QTRY_VERIFY_WITH_TIMEOUT(records->recordsPage()->claims()->row(9570003), 10000);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(records, QStringLiteral("e2e_08_bookkeeping_claim_records")));
    emit records->recordsPage()->claims()->row(9570003)->signal_ckmxclicked(9570003);
    QTRY_VERIFY_WITH_TIMEOUT(records->detailsPage()->rowIds().size() == 2, 10000);
    QVERIFY(records->detailsPage()->resubmitOffered());
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(records, QStringLiteral("e2e_08_bookkeeping_claim_details")));
    const qint64 claimed = records->detailsPage()->rowIds().first();
    emit records->detailsPage()->row(claimed)->signal_zmxqclicked(claimed);
    QTRY_COMPARE_WITH_TIMEOUT(records->entryPage()->accountRecord().id, claimed, 10000);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(records, QStringLiteral("e2e_08_bookkeeping_claim_entry")));
    records->close();
}

// The 进度 tab of the seeded plan: its groups with their tasks, then the end
// of a task the user manages moved by two days, which the service stores.
void TestEndToEnd::walkGanttTab(CMainWindow *main)
{
    QWidget *window = main->window();
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    emit home->projectList()->tree()->signal_projectClicked(4000001);
    QTRY_COMPARE(currentProjectId(), qint64(4000001));
    CProjectPageWidget *page = home->projectPage();
    QTRY_VERIFY(page->project().summaryBean.id == 4000001);
    page->tabButton(CProjectPageWidget::GanttTab)->click();
    auto *tab = qobject_cast<CProjectGanttPage *>(page->tabs()->widget(CProjectPageWidget::GanttTab));
    QVERIFY(tab);
    CGantt *chart = tab->chart();
    // The third stage of the seeded plan, with the task the user manages.
    auto stage = [chart]() -> QStandardItem * {
        for (int i = 0; i < chart->model()->rowCount(); ++i) {
            QStandardItem *item = chart->model()->item(i, 0);
            if (item->data(gantt::IdRole).toLongLong() == 4200003 && item->rowCount() > 0)
                return item;
        }
        return nullptr;
    };
    // The page may still settle on its default tab after the project's
    // details arrive: the tab is chosen again until the plan shows.
    auto shown = [&] {
        if (page->currentTab() != CProjectPageWidget::GanttTab)
            page->tabButton(CProjectPageWidget::GanttTab)->click();
        return stage() != nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown(), 15000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_gantt")));

    QStandardItem *group = stage();
    int row = 0;
    while (row < group->rowCount() && group->child(row, 0)->data(gantt::IdRole).toLongLong() != 4110014)
        ++row;
    QVERIFY(row < group->rowCount());
    QVERIFY(group->child(row, 0)->data(gantt::GoIntoRole).toBool());
    // As a drag leaves it: some time of the day two days later. The commit
    // runs at once (the chart's quiet time would let another reply of the
    // project rebuild the row first).
    QDateTime end = group->child(row, 3)->data(KGantt::EndTimeRole).toDateTime().addDays(2);
    end.setTime(QTime(15, 0));
    ScheduleItemBean before;
    QVERIFY(CSummaryManager::instance()->containsItem(4110014, before));
    QSignalSpy stored(CSummaryManager::instance(), &CSummaryManager::signal_response_updaterwitem);
    group->child(row, 3)->setData(end, KGantt::EndTimeRole);
    chart->onTimeOut();
    QVERIFY(stored.wait(10000));
    QCOMPARE(stored.first().at(1).toLongLong(), qint64(4110014));
    QVERIFY(stored.first().at(2).toBool());
    // Later by whole days (the seed's dates are midnight at UTC+8, the
    // chart's days local ones). Plan lists asked for before the change may
    // still arrive with the old dates; the task asked for after it has the
    // stored ones.
    auto storedLater = [&before] {
        ScheduleItemBean task;
        return CSummaryManager::instance()->containsItem(4110014, task) && task.endDate > before.endDate;
    };
    if (!storedLater())
        CSummaryManager::instance()->findItemBo(4110014);
    QTRY_VERIFY_WITH_TIMEOUT(storedLater(), 10000);
}

// The project's tasks tab: the task tree with the seeded groups and a page
// of the 61-task group, the group menu, then the board, where a card moves
// to another column and keeps its place after the board reloads.
void TestEndToEnd::walkTasksTab(CMainWindow *main)
{
    QWidget *window = main->window();
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    CProjectPageWidget *page = home->projectPage();
    QTRY_VERIFY(page->project().summaryBean.id == 4000001);
    page->tabButton(CProjectPageWidget::TaskTab)->click();
    auto *tab = qobject_cast<CProjectRwPage *>(page->tabs()->widget(CProjectPageWidget::TaskTab));
    QVERIFY(tab);
    CProjectRwTreePage *tree = tab->treePage();
    QCOMPARE(tab->views()->currentWidget(), tree);
    QTRY_VERIFY_WITH_TIMEOUT(tree->groupList()->count() >= 4, 10000);
    int big = -1;
    for (int row = 0; row < tree->groupList()->count(); ++row) {
        if (tree->groupList()->item(row)->data(Qt::UserRole + 1).toLongLong() == 4200004)
            big = row;
    }
    QVERIFY(big >= 0);
    tree->groupList()->setCurrentRow(big);
    emit qobject_cast<CRwjhItemWidget *>(tree->groupList()->itemWidget(tree->groupList()->item(big)))
        ->signal_rwjhclicked(4200004);
    QTRY_COMPARE_WITH_TIMEOUT(tree->table()->list()->count(), 30, 10000);
    QCOMPARE(tree->table()->pager()->pageCount(), 3);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_tree")));

    auto *row = qobject_cast<CRwjhItemWidget *>(tree->groupList()->itemWidget(tree->groupList()->item(0)));
    row->onBtnMoreClicked();
    QTRY_VERIFY(CRwjhItemWidget::sharedMenu() && CRwjhItemWidget::sharedMenu()->isVisible());
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_group_menu")));
    CRwjhItemWidget::sharedMenu()->hide();

    emit tree->filterBar()->switchClicked();
    CTaskDragWidget *board = tab->storyMapPage()->board();
    QCOMPARE(tab->views()->currentWidget(), tab->storyMapPage());
    auto columnReady = [board](qint64 groupId) {
        CTaskWidget *column = board->columnOf(groupId);
        return column && column->list()->count() > 0 && column->list()->cardAt(0);
    };
    QTRY_VERIFY_WITH_TIMEOUT(columnReady(4200002) && columnReady(4200003), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_board")));

    // A card of the second stage dropped on the third stage's first card.
    CDropListWidget *from = board->columnOf(4200002)->list();
    CDropListWidget *to = board->columnOf(4200003)->list();
    CTaskItem *card = from->cardAt(0);
    const qint64 moved = card->task().id;
    CMimeData data;
    data.setGroupId(card->groupId());
    data.setResourceType(card->resourceType());
    data.setTask(card->task());
    QSignalSpy reloaded(CSummaryManager::instance(), &CSummaryManager::signal_response_getrwjhlist);
    QVERIFY(to->dropCard(from, data, QPoint(20, 5)));
    QCOMPARE(to->item(0)->data(CDropListWidget::kTaskIdRole).toLongLong(), moved);
    QVERIFY(reloaded.wait(10000));
    board->reloadIfSet();
    QVERIFY(reloaded.wait(10000));
    auto keptPlace = [&] {
        CTaskWidget *column = board->columnOf(4200003);
        return column && !column->isDirty() && column->list()->count() > 0
            && column->list()->item(0)->data(CDropListWidget::kTaskIdRole).toLongLong() == moved;
    };
    QTRY_VERIFY_WITH_TIMEOUT(keptPlace(), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_tasks_board_dropped")));
    emit board->filterBar()->switchClicked();
    QCOMPARE(tab->views()->currentWidget(), tree);
}

void TestEndToEnd::walkMainWindow(QWidget *mainWindow)
{
    auto *main = qobject_cast<CMainWindow *>(mainWindow);
    QVERIFY(main);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kHome);
    QVERIFY(orvtest::saveWindowShot(mainWindow, QStringLiteral("e2e_02_main_window")));
    walkHomePage(main);

    // Every entry of the navigation bar, clicked as a person would. The
    // bar drops a click within 100 ms of the last one; its clock moves on a
    // second per reading here, so that no click of the walk is dropped.
    main->navigateBar()->setClock([now = qint64(0)]() mutable { return now += 1000; });
    const QList<QPair<int, QString>> entries = {{NavigateParam::kCompany, QStringLiteral("company")},
        {NavigateParam::kProjects, QStringLiteral("projects")},
        {NavigateParam::kContacts, QStringLiteral("contacts")},
        {NavigateParam::kCloudDrive, QStringLiteral("clouddrive")},
        {NavigateParam::kApps, QStringLiteral("apps")}, {NavigateParam::kShop, QStringLiteral("shop")},
        {NavigateParam::kBackOffice, QStringLiteral("backoffice")},
        {NavigateParam::kHome, QStringLiteral("home")}};
    for (const auto &entry : entries) {
        CNavWidgetItem *item = main->navigateBar()->item(entry.first);
        QVERIFY(item);
        QTest::mousePress(item, Qt::LeftButton);
        QTRY_COMPARE(main->currentNavId(), entry.first);
        QVERIFY(main->shownPage() && main->shownPage()->isVisible());
        QVERIFY(orvtest::saveWindowShot(mainWindow, QStringLiteral("e2e_03_nav_") + entry.second));
    }

    walkCompanyPage(main);
    walkOrganisationChart(main);
    walkProjectsPage(main);
    walkBookkeepingTab(main);
    walkGanttTab(main);
    walkTasksTab(main);
    walkProjectMembers(main);
    walkProjectSettings(main);
    walkTaskDialog();
    walkContactsPage(main);

    // The settings page, opened by a press on the user's avatar, tab by tab.
    auto *person = main->navigateBar()->findChild<QWidget *>(QStringLiteral("personInfoWidget"));
    QVERIFY(person);
    QTest::mousePress(person, Qt::LeftButton);
    QTRY_VERIFY(CMoreWidget::isOpen());
    CMoreWidget *settings = CMoreWidget::instance();
    QCOMPARE(settings->currentTab(), 0);
    QVERIFY(orvtest::saveWindowShot(mainWindow, QStringLiteral("e2e_04_settings_account")));
    const QList<QPair<QString, QString>> tabs = {{QStringLiteral("passwordBtn"), QStringLiteral("security")},
        {QStringLiteral("settingBtn"), QStringLiteral("general")}};
    for (const auto &tab : tabs) {
        auto *button = settings->findChild<QPushButton *>(tab.first);
        QVERIFY(button);
        button->click();
        QVERIFY(orvtest::saveWindowShot(mainWindow, QStringLiteral("e2e_04_settings_") + tab.second));
    }
    // The password dialog of the settings page, shown but never sent.
    settings->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    auto *password = qobject_cast<CUpdatePassword *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(password);
    QVERIFY(orvtest::saveWindowShot(password, QStringLiteral("e2e_04_settings_password")));
    password->close();
    settings->findChild<QPushButton *>(QStringLiteral("pushButton_2"))->click();
    QTRY_VERIFY(!CMoreWidget::isOpen());

    // The main menu under the settings button.
    QPushButton *settingButton = mainMenuButton(main);
    QVERIFY(settingButton);
    settingButton->click();
    CMoreTipWidget *menu = CMoreTipWidget::instance();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(orvtest::saveWindowShot(menu, QStringLiteral("e2e_05_main_menu")));
    menu->on_aboutBtn_clicked();
    QTRY_VERIFY(qobject_cast<CAboutWidget *>(CWidgetManager::instance()->currentPopup()));
    QWidget *about = CWidgetManager::instance()->currentPopup();
    QVERIFY(orvtest::saveWindowShot(about, QStringLiteral("e2e_05_about")));
    about->close();
    menu->hide();

    walkTutorialAndNotifications(main);
    walkTeamNotices();
    walkDocumentLists(mainWindow);
    walkCloudDrive(main);
    walkUploadDialogs();
    walkCopyTo();
    walkOwnerDocuments();
    walkFileAssistant(main);
    walkScreenCapture();
    walkVideoCall();
    walkVoiceWhiteboardAndPictures();
    walkSearch(main);
    walkAppsPage(main);
    walkTeamChatComposing();
    walkTeamToProject();
    walkTemplatesPage(main);
}

// The apps page from the navigation bar: every entry, the seeded personal
// categories with their template cards (the pictures arrive), the system
// categories and the category dialog.
void TestEndToEnd::walkAppsPage(CMainWindow *main)
{
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kApps), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kApps);
    auto *apps = qobject_cast<CYingyongPageWidget *>(main->shownPage());
    QVERIFY(apps);
    QWidget *window = main->window();
    QTest::mouseClick(apps->tree()->entry(1), Qt::LeftButton);
    auto *templates = qobject_cast<CXmmbPage *>(apps->stack()->currentWidget());
    QVERIFY(templates);
    CXmmbTypeListWidget *categories = templates->categoryList();
    QTRY_VERIFY_WITH_TIMEOUT(categories->count() >= 4, 30000);
    QVERIFY(categories->rowWidget(7100004));
    for (int row = 0; row < categories->count(); ++row) {
        if (categories->item(row)->data(CListWidget::RecordIdRole).toLongLong() == 7100004)
            categories->setCurrentRow(row);
    }
    CXmmbItemsWidget *grid = templates->grid();
    QTRY_COMPARE_WITH_TIMEOUT(grid->cards().size(), 4, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(grid->card(7200006) && grid->card(7200006)->hasPicture(), 30000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_my_templates")));

    templates->addButton()->click();
    auto *category = qobject_cast<CXjmbTypeWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(category);
    QVERIFY(orvtest::saveWindowShot(category, QStringLiteral("e2e_13_apps_category_dialog")));
    category->close();

    QTest::mouseClick(apps->tree()->entry(2), Qt::LeftButton);
    QCOMPARE(templates->kind(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(categories->count() >= 3, 30000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_system_templates")));
    for (int row : {3, 4}) {
        QTest::mouseClick(apps->tree()->entry(row), Qt::LeftButton);
        QCOMPARE(apps->stack()->currentIndex(), row - 2);
        QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_entry_%1").arg(row)));
    }

    // The mail notices with the seeded address, the binding dialog, a
    // template's editor and the move dialog from its card, and the template
    // chooser from the new-project dialog.
    auto *mail = qobject_cast<CYjtzPage *>(apps->stack()->currentWidget());
    QVERIFY(mail);
    QTRY_COMPARE_WITH_TIMEOUT(mail->emailLabel()->text(), QStringLiteral("user01@xinghe.example"), 30000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_13_apps_mail")));
    mail->bindButton()->click();
    auto *binding = qobject_cast<CTjyxWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(binding);
    QCOMPARE(binding->emailEdit()->text(), QStringLiteral("user01@xinghe.example"));
    QVERIFY(orvtest::saveWindowShot(binding, QStringLiteral("e2e_13_apps_mail_binding")));
    binding->close();

    QTest::mouseClick(apps->tree()->entry(1), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(categories->rowWidget(7100004), 30000);
    categories->setCurrentItem(nullptr);
    for (int row = 0; row < categories->count(); ++row) {
        if (categories->item(row)->data(CListWidget::RecordIdRole).toLongLong() == 7100004)
            categories->setCurrentRow(row);
    }
    QTRY_VERIFY_WITH_TIMEOUT(grid->card(7200006), 30000);
    QTest::mousePress(
        grid->card(7200006)->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")), Qt::LeftButton);
    auto *editor = qobject_cast<CXmmbInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(editor);
    QVERIFY(editor->isEditable());
    QTRY_COMPARE_WITH_TIMEOUT(editor->groupList()->count(), 2, 30000);
    editor->groupList()->setCurrentRow(0);
    QVERIFY(orvtest::saveWindowShot(editor, QStringLiteral("e2e_13_apps_template_editor")));
    editor->close();
    grid->card(7200006)->moveButton()->click();
    auto *move = qobject_cast<CYdxmmbWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(move);
    QTRY_VERIFY_WITH_TIMEOUT(move->categoryBox()->count() >= 3, 30000);
    QVERIFY(orvtest::saveWindowShot(move, QStringLiteral("e2e_13_apps_move_dialog")));
    move->close();

    auto *project = qobject_cast<CCreateProjectWidget *>(
        ShowWidgetByName<CCreateProjectWidget>(QStringLiteral("CCreateProjectWidget")));
    QVERIFY(project);
    QTest::mousePress(project->formPart(QStringLiteral("label_xmmbmc")), Qt::LeftButton);
    auto *chooser = qobject_cast<CXmmbsWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(chooser);
    QTRY_VERIFY_WITH_TIMEOUT(chooser->groups().size() >= 2, 30000);
    QVERIFY(orvtest::saveWindowShot(chooser, QStringLiteral("e2e_13_apps_template_chooser")));
    chooser->close();
    project->close();
}

// The cloud drive from the navigation bar: its root in two pages, a folder
// and back, the dialogs of the operation bar and the tool row, the recycle
// bin, and the review decision of the seeded review request.
void TestEndToEnd::walkCloudDrive(CMainWindow *main)
{
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kCloudDrive), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCloudDrive);
    auto *page = qobject_cast<CYunpanPageWidget *>(main->shownPage());
    QVERIFY(page);
    CMyDocExplorerWidget *list = page->explorer();
    // The root's first page of 30 (the list walk before may have cached more).
    QTRY_VERIFY(list->documentCount() >= 30);
    emit list->signal_reachedbottom();
    QTRY_COMPARE(list->documentCount(), 35);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_14b_drive_page")));

    const qint64 folder = 8200001;
    emit list->signal_openfileclicked(folder);
    QTRY_COMPARE(page->currentFolderId(), folder);
    QTRY_COMPARE(page->pathBar()->storedPath().last().id, folder);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_14c_drive_folder")));
    emit page->pathBar()->signal_showfolder(1);
    QTRY_COMPARE(page->currentFolderId(), 1);
    QTRY_VERIFY(list->documentCount() >= 30);

    // Two office documents of the first page checked for the operations.
    QList<QListWidgetItem *> office;
    for (int i = 0; i < list->listWidget()->count() && office.size() < 2; ++i) {
        QListWidgetItem *item = list->listWidget()->item(i);
        const int type = item->data(explorerrole::FileType).toInt();
        if (list->isDocumentItem(item) && type >= 2 && type <= 4)
            office << item;
    }
    QCOMPARE(office.size(), 2);
    for (QListWidgetItem *item : qAsConst(office)) {
        list->listWidget()->scrollToItem(item);
        list->refreshRows();
        list->ensureRow(item)->setSelected(true, true);
    }
    const QList<QPair<int, QString>> operations {{fileop::Move, QStringLiteral("move")},
        {fileop::SendToParent, QStringLiteral("send_project")},
        {fileop::Send, QStringLiteral("send_contacts")}, {fileop::CopyTo, QStringLiteral("copy_to")},
        {fileop::Share, QStringLiteral("share_link")}, {fileop::Merge, QStringLiteral("merge")},
        {fileop::Delete, QStringLiteral("delete")}};
    for (const auto &operation : operations) {
        emit list->signal_clicked(operation.first);
        QWidget *dialog = CWidgetManager::instance()->currentPopup();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_14d_drive_") + operation.second));
        dialog->close();
    }
    list->onCheckAllStateChanged(false);

    page->findChild<QPushButton *>(QStringLiteral("recyclebinButton"))->click();
    auto *bin = qobject_cast<CRecycleBinWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(bin);
    QTRY_COMPARE(bin->table()->total(), 40);
    QTRY_COMPARE(bin->table()->explorer()->documentCount(), 30);
    QVERIFY(orvtest::saveWindowShot(bin, QStringLiteral("e2e_14e_recycle_bin")));
    bin->close();

    // The review decision as a reviewer sees it; cancelled, so nothing is sent.
    auto *judge = static_cast<CJudgeWindow *>(
        ShowWidgetByName<CJudgeWindow>(QStringLiteral("CJudgeWindow"), QStringLiteral("审核")));
    judge->setMode(3);
    QVERIFY(QTest::qWaitForWindowExposed(judge));
    QVERIFY(orvtest::saveWindowShot(judge, QStringLiteral("e2e_14f_review_decision")));
    QSignalSpy judged(judge, &CJudgeWindow::signal_judgeinfo);
    judge->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    QCOMPARE(judged.count(), 0);
}

// The first page after login with the seeded tasks, today's attendance and
// the recent projects; a clocking; then quick create and one of its dialogs.
void TestEndToEnd::walkHomePage(CMainWindow *main)
{
    auto *home = qobject_cast<CHomePageWidget *>(main->shownPage());
    QVERIFY(home);
    QTRY_VERIFY(home->taskRowCount() > 0);
    QTRY_COMPARE(home->recentList()->count(), 3);
    auto *card = home->findChild<QWidget *>(QStringLiteral("widget_7"));
    QTRY_VERIFY(card->isVisible());
    auto *clockIn = home->findChild<QPushButton *>(QStringLiteral("btnSbdk"));
    auto *clockOut = home->findChild<QPushButton *>(QStringLiteral("btnXbdk"));
    QTRY_VERIFY(!clockIn->isVisible() || clockIn->isEnabled());
    if (clockIn->isVisible()) {
        clockIn->click();
        QTRY_VERIFY(!clockIn->isVisible());
    } else {
        clockOut->click();
        QTRY_VERIFY(clockOut->text().contains(QStringLiteral("更新打卡")));
    }
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_02_home")));

    main->onFastNewClicked();
    CFastNewWidget *quick = CFastNewWidget::instance();
    QVERIFY(QTest::qWaitForWindowExposed(quick));
    QVERIFY(orvtest::saveWindowShot(quick, QStringLiteral("e2e_02_quick_create")));
    QTest::mousePress(quick->findChild<QWidget *>(QStringLiteral("addProjectBtn")), Qt::LeftButton);
    auto *project = qobject_cast<CCreateProjectWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(project);
    QVERIFY(orvtest::saveWindowShot(project, QStringLiteral("e2e_02_quick_create_project")));
    project->close();
    quick->hide();
}

// Over the main window: the cloud-drive list of the seeded drive root, the
// versions of its document with three versions and one of its pictures.
void TestEndToEnd::walkDocumentLists(QWidget *mainWindow)
{
    CDocumentCenter *hub = CDocumentCenter::instance();
    auto *list = new CMyDocExplorerWidget(mainWindow);
    list->setWindowFlags(Qt::Window);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setHeaderColumns(
        {{1, QStringLiteral("标记"), 0}, {2, QStringLiteral("修改时间"), 0}, {3, QStringLiteral("大小"), 90}},
        false);
    list->resize(1100, 640);
    list->show();
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getdocument);
    hub->requestSortedFolderDocuments(
        1, 10000003, CUserManager::instance()->currentUserId(), CMyDocExplorerWidget::kRootFolderId, 0, 100);
    QVERIFY(listed.wait(10000));
    QSignalSpy filled(list, &CMyDocExplorerWidget::signal_filled);
    list->loadItems(CMyDocExplorerWidget::kRootFolderId);
    QVERIFY(filled.wait(10000));
    QCOMPARE(filled.last().at(0).toInt(), 35);
    QVERIFY(orvtest::saveWindowShot(list, QStringLiteral("e2e_14_cloud_drive_list")));

    auto itemTitled = [list](const QString &title) -> QListWidgetItem * {
        for (int i = 0; i < list->listWidget()->count(); ++i) {
            QListWidgetItem *item = list->listWidget()->item(i);
            if (item->data(explorerrole::Title).toString() == title)
                return item;
        }
        return nullptr;
    };
    QListWidgetItem *document = itemTitled(QStringLiteral("产品需求说明书.docx"));
    QVERIFY(document);
    auto *versions = qobject_cast<CVersionWidget *>(
        ShowWidgetByName<CVersionWidget>(QStringLiteral("CVersionWidget"), QStringLiteral("版本"), list));
    QVERIFY(versions);
    versions->setArcId(document->data(explorerrole::Id).toLongLong(), 0);
    auto *rows = versions->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QTRY_COMPARE_WITH_TIMEOUT(rows->count(), 3, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(versions));
    QVERIFY(orvtest::saveWindowShot(versions, QStringLiteral("e2e_15_document_versions")));
    versions->close();

    QListWidgetItem *picture = itemTitled(QStringLiteral("团队合影.jpg"));
    QVERIFY(picture);
    const qint64 storedFile = picture->data(explorerrole::ResourceId).toLongLong();
    CImageViewManager::registerPictureList(list->listWidget());
    CImageViewManager::viewDocument(storedFile, picture);
    QTRY_VERIFY_WITH_TIMEOUT(CUserData::hasCache(storedFile), 10000);
    // The document lists' pictures open in the IM picture viewer, with previous and next.
    dvz_comp::ImagePreviewManager *viewer = dvz_comp::ImagePreviewManager::GetInstance();
    QTRY_COMPARE(viewer->GetShownPath(), CUserData::cachePath(storedFile));
    QVERIFY(viewer->IsHostMode());
    QVERIFY(orvtest::saveWindowShot(viewer->GetViewer(), QStringLiteral("e2e_16_document_picture")));
    viewer->Close();
    CImageViewManager::unregisterPictureList(list->listWidget());
    list->close();
}

// The dialogs the cloud-drive page opens from "上传文件", "新建" and "合并"
// (there is no cloud-drive page yet): over the main window, a file and a
// folder picked in the Selvane dialog and uploaded into the seeded folder
// "工作资料", whose "报告.docx" makes the file a same-name row that is then
// replaced; the new-document chooser and a new folder made through it; the
// merge of three drive documents up to the merge page.
void TestEndToEnd::walkUploadDialogs()
{
    constexpr qint64 kFolder = 8200001;
    QTemporaryDir local;
    QVERIFY(local.isValid());
    for (const QString &name : {QStringLiteral("报告.docx"), QStringLiteral("会议资料/议程.txt"),
             QStringLiteral("会议资料/签到表.xlsx")}) {
        QDir().mkpath(QFileInfo(local.filePath(name)).path());
        QFile file(local.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("第四季度工作安排");
    }
    auto *upload = qobject_cast<CUploadFileWidget *>(
        ShowWidgetByName<CUploadFileWidget>(QStringLiteral("CUploadFileWidget"), QStringLiteral("上传文档")));
    QVERIFY(upload);
    upload->setParentFolder(kFolder);
    upload->setPathText({{QStringLiteral("我的云盘"), 1}, {QStringLiteral("工作资料"), kFolder}});
    orvtest::script(local.path(), {QStringLiteral("报告.docx"), QStringLiteral("会议资料")});
    upload->findChild<QPushButton *>(QStringLiteral("btnSelectFile"))->click();
    SelvaneSetDialogHook({});
    QCOMPARE(upload->rowCount(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(upload->rowAt(1)->state(), int(CUpLoadFileItem::Waiting), 10000);
    upload->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(upload->rowAt(1)->state(), int(CUpLoadFileItem::Uploaded), 10000);
    QCOMPARE(upload->rowAt(0)->state(), int(CUpLoadFileItem::SameNameInDrive));
    QVERIFY(QTest::qWaitForWindowExposed(upload));
    QVERIFY(orvtest::saveWindowShot(upload, QStringLiteral("e2e_22_upload_same_name")));
    upload->rowAt(0)->findChild<QPushButton *>(QStringLiteral("btnCover"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(upload->rowAt(0)->state(), int(CUpLoadFileItem::Uploaded), 10000);
    QVERIFY(orvtest::saveWindowShot(upload, QStringLiteral("e2e_22_upload_done")));
    upload->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    CCreateFileWidget chooser;
    chooser.setTarget(0, kFolder, QStringLiteral("我的云盘"));
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(orvtest::saveWindowShot(&chooser, QStringLiteral("e2e_23_new_document_chooser")));
    QTest::mouseClick(chooser.findChild<QWidget *>(QStringLiteral("folderWidget")), Qt::LeftButton);
    auto *folder = qobject_cast<CNewFolderWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(folder);
    folder->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("季度总结"));
    QVERIFY(QTest::qWaitForWindowExposed(folder));
    QVERIFY(orvtest::saveWindowShot(folder, QStringLiteral("e2e_23_new_folder")));
    folder->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(CTools::currentTip() ? CTools::currentTip()->text() : QString(),
        QStringLiteral("新建文件夹成功"), 10000);

    orvtest::BrowserRecorder browser;
    auto *merge = qobject_cast<CDocCombineWidget *>(
        ShowWidgetByName<CDocCombineWidget>(QStringLiteral("CDocCombineWidget"), QStringLiteral("合并")));
    QVERIFY(merge);
    merge->setDocuments({8200006, 8200007, 8200024}, QVariantMap {{QStringLiteral("parentId"), 1}});
    QCOMPARE(merge->orderedIds(), (QList<qint64> {8200006, 8200007, 8200024}));
    QVERIFY(QTest::qWaitForWindowExposed(merge));
    QVERIFY(orvtest::saveWindowShot(merge, QStringLiteral("e2e_24_merge")));
    merge->findChild<QPushButton *>(QStringLiteral("btnCombine"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, 10000);
    merge->close();
}

// The documents of a project in a window of its own (the project page's tab
// moves it into place): the seeded audit project pages in its 60 documents,
// a delete of a file the user locked is refused, the read-only upload opens
// the upload dialog.
void TestEndToEnd::walkOwnerDocuments()
{
    constexpr qint64 kProject = 4000005;
    QSignalSpy detail(CProjectManager::instance(), &CProjectManager::signal_response_getprojectdetail);
    CProjectManager::instance()->GetProjectDetail(kProject);
    QTRY_VERIFY_WITH_TIMEOUT(detail.contains({kProject}), 10000);
    CProjectDocPage tab;
    tab.resize(1100, 700);
    tab.show();
    QSignalSpy filled(tab.explorer(), &COwnerDocExplorer::signal_filled);
    tab.setProjectId(kProject);
    QTRY_COMPARE_WITH_TIMEOUT(tab.explorer()->documentCount(), 30, 10000);
    emit tab.explorer()->signal_reachedbottom();
    QTRY_COMPARE_WITH_TIMEOUT(tab.explorer()->documentCount(), 60, 10000);
    tab.explorer()->listWidget()->scrollToTop();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(orvtest::saveWindowShot(&tab, QStringLiteral("e2e_31_project_documents")));

    // The user's own locked report: the service lets the delete be asked,
    // the page refuses it for the lock.
    constexpr qint64 kLocked = 8600201;
    tab.explorer()->ensureRow(tab.explorer()->itemOf(kLocked))->setSelected(true, true);
    tab.onBtnClicked(fileop::Delete);
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup()), 10000);
    auto *warn = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
    emit warn->signal_okclicked();
    QTRY_COMPARE_WITH_TIMEOUT(CTools::currentTip() ? CTools::currentTip()->text() : QString(),
        QStringLiteral("有文件被锁定,不能删除"), 10000);
    warn->close();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());
    tab.toolButton(QStringLiteral("pReadOnlyBtn"))->click();
    auto *upload = qobject_cast<CUploadFileWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(upload);
    QVERIFY(QTest::qWaitForWindowExposed(upload));
    QVERIFY(orvtest::saveWindowShot(upload, QStringLiteral("e2e_31_project_upload_readonly")));
    upload->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    // The project's merge area with the seeded merges.
    tab.toolButton(QStringLiteral("btnCombineRec"))->click();
    auto *mergeArea = qobject_cast<CCombineRecWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(mergeArea);
    QTRY_COMPARE_WITH_TIMEOUT(mergeArea->explorer()->documentCount(), 5, 10000);
    QVERIFY(QTest::qWaitForWindowExposed(mergeArea));
    QVERIFY(orvtest::saveWindowShot(mergeArea, QStringLiteral("e2e_31_merge_area")));
    mergeArea->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    // The user is a member of the audit project, not an administrator: no
    // template import there. In the project he administers, two templates
    // of a nested folder go into its top folder.
    tab.toolButton(QStringLiteral("btnImportTemplate"))->click();
    QCOMPARE(CTools::currentTip() ? CTools::currentTip()->text() : QString(),
        QStringLiteral("只有项目管理员可以导入模板"));
    QVERIFY(!CWidgetManager::instance()->currentPopup());
    constexpr qint64 kOwnProject = 4000021;
    CProjectManager::instance()->GetProjectDetail(kOwnProject);
    QTRY_VERIFY_WITH_TIMEOUT(detail.contains({kOwnProject}), 10000);
    CProjectDocPage own;
    own.resize(1100, 700);
    own.show();
    own.setProjectId(kOwnProject);
    QTRY_VERIFY_WITH_TIMEOUT(own.shownState() != 0, 10000);
    const int before = own.explorer()->documentCount();
    own.toolButton(QStringLiteral("btnImportTemplate"))->click();
    auto *import = qobject_cast<CImportTemplateWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(import);
    const auto rowOf = [import](qint64 id) -> QListWidgetItem * {
        for (int i = 0; i < import->listWidget()->count(); ++i) {
            if (import->listWidget()->item(i)->data(explorerrole::Id).toLongLong() == id)
                return import->listWidget()->item(i);
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(8760001), 10000);
    import->itemClicked(rowOf(8760001));
    QTRY_VERIFY_WITH_TIMEOUT(rowOf(8760009) && rowOf(8760008), 10000);
    for (qint64 id : {8760008, 8760009})
        static_cast<CFileInfoItemWidget *>(import->listWidget()->itemWidget(rowOf(id)))
            ->setSelected(true, true);
    QVERIFY(QTest::qWaitForWindowExposed(import));
    QVERIFY(orvtest::saveWindowShot(import, QStringLiteral("e2e_31_template_import")));
    QSignalSpy imported(CProjectManager::instance(), &CProjectManager::signal_response_importtemplate);
    import->findChild<QPushButton *>(QStringLiteral("btnImport"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(imported.count() == 1, 10000);
    QVERIFY(imported.first().at(1).toBool());
    QTRY_COMPARE_WITH_TIMEOUT(own.explorer()->documentCount(), before + 2, 10000);
    QVERIFY(orvtest::saveWindowShot(&own, QStringLiteral("e2e_31_project_after_import")));
}

// The copy-to dialog as the chat kit opens it to save received files to
// the drive (there is no cloud-drive page yet to open it from "复制到"):
// its three tabs, a copy of two drive documents into a project folder that
// holds both names, the conflict dialog; then the cloud-file chooser as the
// chat kit opens it.
void TestEndToEnd::walkCopyTo()
{
    documenthostcallbacks::install();
    CDocumentCenter *hub = CDocumentCenter::instance();
    auto popupOf = [](auto *typed) {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<decltype(typed)>(widget); found && found->isVisible())
                return found;
        }
        return static_cast<decltype(typed)>(nullptr);
    };
    dvz_ui::HostCallbacks::Get().copyToCloud("1000002", "8200007,8200008", "项目章程.docx");
    CCopyToWidget *dialog = nullptr;
    QTRY_VERIFY((dialog = popupOf(static_cast<CCopyToWidget *>(nullptr))));
    QCOMPARE(dialog->titleText(), QStringLiteral("保存到"));
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->myDocumentsTab()->isWaiting(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_17_copyto_drive")));

    QSignalSpy companies(hub, &CDocumentCenter::signal_response_queryTeamdocument);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("tdButton")), Qt::LeftButton);
    // The hub emits on its own thread, possibly before a wait would begin.
    QTRY_VERIFY_WITH_TIMEOUT(companies.count() > 0, 10000);
    QTRY_VERIFY(dialog->companyTab()->tree()->topLevelItemCount() >= 2);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_18_copyto_companies")));

    QSignalSpy projects(hub, &CDocumentCenter::signal_response_querydocument);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("xmButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(projects.count() > 0, 10000);
    CMyProDocWidget *tab = dialog->projectTab();
    QTRY_VERIFY(tab->tree()->topLevelItemCount() >= 3);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_19_copyto_projects")));
    QTreeWidgetItem *project = nullptr;
    for (int i = 0; i < tab->tree()->topLevelItemCount(); ++i) {
        if (tab->tree()->topLevelItem(i)->data(0, Qt::UserRole + 1).toLongLong() == 4000001)
            project = tab->tree()->topLevelItem(i);
    }
    QVERIFY(project);
    QSignalSpy listed(hub, &CDocumentCenter::signal_response_getprojectdoc);
    tab->on_myProjectTree_itemClicked(project, 0);
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 0, 10000);
    QTRY_COMPARE(tab->currentFolderId(), 4000001);
    auto *list = tab->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QListWidgetItem *folder = nullptr;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole + 1).toLongLong() == 8300004)
            folder = list->item(i);
    }
    QVERIFY(folder);
    tab->on_listWidget_itemClicked(folder);
    QTRY_VERIFY_WITH_TIMEOUT(listed.count() > 1, 10000);
    QTRY_COMPARE(tab->currentFolderId(), 8300004);

    QSignalSpy copied(hub, &CDocumentCenter::signal_response_copyto);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ok")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(copied.count() > 0, 10000);
    CCopyToTipWidget *conflicts = nullptr;
    QTRY_VERIFY((conflicts = CCopyWidget::instance()->conflictDialog()) && conflicts->isVisible());
    QCOMPARE(conflicts->rowCount(), 2);
    QVERIFY(QTest::qWaitForWindowExposed(conflicts));
    QVERIFY(orvtest::saveWindowShot(conflicts, QStringLiteral("e2e_20_copy_conflicts")));
    conflicts->close();

    dvz_ui::HostCallbacks::Get().selectCloudFile("1000002");
    CCloudFileSelectWidget *chooser = nullptr;
    QTRY_VERIFY((chooser = popupOf(static_cast<CCloudFileSelectWidget *>(nullptr))));
    QTRY_VERIFY_WITH_TIMEOUT(!chooser->myDocumentsTab()->isWaiting(), 10000);
    QVERIFY(QTest::qWaitForWindowExposed(chooser));
    QVERIFY(orvtest::saveWindowShot(chooser, QStringLiteral("e2e_21_cloud_file_chooser")));
    chooser->close();
}

// The tray's navigator with two chat messages and a friend request, shown as a hover over the tray icon
// would; the balloon of a pushed task activity; two seeded documents downloaded; the file assistant from the
// title bar's button with both tabs; and the share-link dialog (there is no cloud-drive page yet to open it
// from "分享").
void TestEndToEnd::walkFileAssistant(CMainWindow *main)
{
    CSysNaviWidget *navigator = main->navigator();
    QVERIFY(navigator);
    // Chat messages as the IM side hands them to the client, besides the
    // answers of the simulated peers earlier in the walk.
    for (const auto &chat : {qMakePair(std::string("1000002"), std::string("评审材料已经发你邮箱了")),
             qMakePair(std::string("1000003"), std::string("下午三点的会改到四点"))}) {
        HostChatMessage message;
        message.sessionType = 0;
        message.senderId = chat.first;
        message.sessionId = "1000001";
        message.content = chat.second;
        CMessageManager::instance()->onNewMessage(message);
    }
    PushMessageRecord request;
    request.type = 1;
    request.accId = 1000020;
    request.unreadNum = 1;
    request.desc = QStringLiteral("唐雪梅请求添加你为好友");
    CMessageManager::instance()->handlePushMessage(request);
    QTRY_VERIFY_WITH_TIMEOUT(navigator->entryWidget(0, 1000002) && navigator->entryWidget(0, 1000003)
            && navigator->entryWidget(2, 1000020),
        10000);
    main->onTrayMessage(1, CMsgTrayPos::kTrayMessage, CMsgTrayPos::kMouseHover);
    QTRY_VERIFY(navigator->isVisible());
    QVERIFY(orvtest::saveWindowShot(navigator, QStringLiteral("e2e_40_tray_navigator")));
    navigator->hide();

    BehSummaryBean activity;
    activity.descript = QStringLiteral("王建国将任务「接口联调」标记为已完成");
    activity.behType = 102100001;
    activity.itemId = 4100001;
    emit CMessageManager::instance()->signal_comingrwdtmessage(activity);
    CMsgBalloonWidget *balloon = CMsgBalloonWidget::instance();
    QTRY_VERIFY(balloon->isVisible());
    QVERIFY(orvtest::saveWindowShot(balloon, QStringLiteral("e2e_41_message_balloon")));
    balloon->onBtnCloseAllClicked();

    // Two seeded documents of the drive, one after the other.
    for (const auto &document : {qMakePair(QStringLiteral("8200006"), QStringLiteral("产品需求说明书.docx")),
             qMakePair(QStringLiteral("8200008"), QStringLiteral("年度预算表.xlsx"))}) {
        CDownLoader::instance()->downloadFile(QVariantMap {{"arcIds", QVariantList {document.first}},
                                                  {"path", m_workFolder.filePath(document.second)}},
            QVariantMap {{"filetype", 2}, {"filesize", 0}}, true);
    }
    QTRY_VERIFY_WITH_TIMEOUT(CDownLoader::instance()->pendingCount() == 0
            && QFileInfo::exists(m_workFolder.filePath(QStringLiteral("产品需求说明书.docx")))
            && QFileInfo::exists(m_workFolder.filePath(QStringLiteral("年度预算表.xlsx"))),
        15000);

    CMainWindow::setFileAssistantOpener(&CFileAssistantWindow::openWindow);
    main->findChild<QPushButton *>(QStringLiteral("btnWjzs"))->click();
    auto *assistant = qobject_cast<CFileAssistantWindow *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(assistant);
    QTRY_VERIFY(assistant->downloadList()->keys(1).size() >= 2);
    QTRY_VERIFY(assistant->downloadList()->rowWidgetCount() >= 2); // made at the next turn of the loop
    QVERIFY(orvtest::saveWindowShot(assistant, QStringLiteral("e2e_42_file_assistant_downloads")));
    assistant->findChild<QPushButton *>(QStringLiteral("shareButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!assistant->shareLinkList()->shownIds().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(assistant, QStringLiteral("e2e_43_file_assistant_share_links")));
    assistant->close();
    QTRY_VERIFY(!CWidgetManager::instance()->currentPopup());

    auto *share = qobject_cast<CShareLinkWidget *>(
        ShowWidgetByName<CShareLinkWidget>(QStringLiteral("CShareLinkWidget"), QStringLiteral("链接分享")));
    QVERIFY(share);
    share->setDocumentIds({8200006});
    share->setProjectId(0);
    share->findChild<QRadioButton *>(QStringLiteral("radioButtonPrivate"))->setChecked(true);
    share->findChild<QPushButton *>(QStringLiteral("btnCreateLink"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(share->currentPage(), int(CShareLinkWidget::ResultPage), 10000);
    QVERIFY(orvtest::saveWindowShot(share, QStringLiteral("e2e_44_share_link_dialog")));
    share->close();
}

void TestEndToEnd::walkTutorialAndNotifications(CMainWindow *main)
{
    // The tutorial from the main menu, ended by its close mark.
    mainMenuButton(main)->click();
    CMoreTipWidget *menu = CMoreTipWidget::instance();
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    auto *tutorialEntry = menu->findChild<QWidget *>(QStringLiteral("xsjcWidget"));
    QVERIFY(tutorialEntry);
    QTest::mouseClick(tutorialEntry, Qt::LeftButton);
    menu->hide();
    CGuideWidget *tutorial = CGuideWidget::current();
    QVERIFY(tutorial && tutorial->isVisible());
    QCOMPARE(tutorial->step(), 0);
    // The tutorial over the main window it dims, as the user sees them.
    QImage tutorialShot = main->grab().toImage();
    {
        QPainter painter(&tutorialShot);
        painter.drawPixmap(
            tutorial->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0)), tutorial->grab());
    }
    QVERIFY(tutorialShot.save(orvtest::screenshotPath(QStringLiteral("e2e_10_tutorial"))));
    QTest::mouseClick(tutorial->hotspot(QStringLiteral("labelClose")), Qt::LeftButton);
    QVERIFY(!CGuideWidget::current());

    // The notification centre from the title bar; its guide on first use.
    main->findChild<QPushButton *>(QStringLiteral("btnTzzx"))->click();
    CMessagePageWidget *centre = CMessagePageWidget::openInstance();
    QVERIFY(centre);
    QWidget *shade = CWidgetManager::instance()->shadeWidget();
    QVERIFY(shade);
    QTRY_VERIFY(!shade->findChildren<CBubWidget *>().isEmpty());
    auto shootWithShade = [main, shade](const QString &name) {
        QImage shot = main->grab().toImage();
        if (shade->isWindow()) {
            QPainter painter(&shot);
            painter.drawPixmap(
                shade->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0)), shade->grab());
        }
        return shot.save(orvtest::screenshotPath(name));
    };
    QVERIFY(shootWithShade(QStringLiteral("e2e_11_notification_guide")));
    for (int step = 0; step < 2; ++step) {
        const QList<CBubWidget *> overlays = shade->findChildren<CBubWidget *>();
        if (!overlays.isEmpty() && overlays.first()->isVisible())
            QTest::mousePress(overlays.first(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    QTRY_VERIFY(shade->findChildren<CBubWidget *>().isEmpty());

    // The task dynamics, the centre's first page: the seeded actions, newest first.
    auto *tasks = dynamic_cast<CTaskDynamicWidget *>(centre->page(0));
    QVERIFY(tasks);
    QTRY_VERIFY_WITH_TIMEOUT(tasks->listWidget()->count() >= 20, 15000);
    QVERIFY(!tasks->showsEmptyPage());
    QVERIFY(shootWithShade(QStringLiteral("e2e_11_notification_tasks")));

    // The project and company notices: the seeded ones, a page at a time.
    centre->onBtnClicked(CMessagePageWidget::kProjectType);
    auto *projects = dynamic_cast<CProjectNotifyWidget *>(centre->page(1));
    QVERIFY(projects);
    QTRY_VERIFY_WITH_TIMEOUT(projects->listWidget()->count() >= 20, 15000);
    QVERIFY(projects->unreadCount() > 0);
    QVERIFY(shootWithShade(QStringLiteral("e2e_12_notification_projects")));

    // A notice of a project the user is in opens the project page.
    QListWidgetItem *first = projects->listWidget()->item(0);
    QCOMPARE(first->data(CProjectNotifyWidget::kCategoryRole).toInt(), 0);
    projects->onListWidgetItemClicked(first);
    QTRY_VERIFY_WITH_TIMEOUT(!CMessagePageWidget::openInstance(), 15000);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kProjects);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_13_notification_opened")));

    // The user's own card, asked for as the chat kit does: the profile dialog.
    onImShowUserInfo(std::to_string(CUserManager::instance()->currentUserId()), "");
    auto *profile = qobject_cast<CUserInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(profile);
    QCOMPARE(
        profile->findChild<QLineEdit *>(QStringLiteral("labelName"))->text(), QStringLiteral("13800000001"));
    QVERIFY(orvtest::saveWindowShot(profile, QStringLiteral("e2e_13_profile")));
    profile->close();
}

// 群提醒: the seeded applicant's request arrives after the IM login, an
// invitation is injected; both are answered, then a team chat shows the
// team's name and picture.
void TestEndToEnd::walkTeamNotices()
{
    using dvz_comp::TeamNotifyForm;
    QTRY_VERIFY_WITH_TIMEOUT(
        dvz_comp::LoginManager::GetInstance()->GetPhase() == dvz_comp::LoginPhase::LoggedIn, 20000);
    auto notice = [](const char16_t *team) {
        return dynamic_cast<TeamNotifyForm *>(
            dvz_comp::WindowsManager::GetInstance()->GetWindow(TeamNotifyForm::kClassName, team));
    };
    QTRY_VERIFY_WITH_TIMEOUT(notice(u"6000101"), 10000);
    TeamNotifyForm *application = notice(u"6000101");
    QCOMPARE(application->GetShownPage(), 0);
    QTRY_COMPARE(QString::fromStdU16String(application->GetShownText()),
        QStringLiteral("唐雪梅 申请加入群 总经办部门群"));
    QVERIFY(orvtest::saveWindowShot(application->GetHWND(), QStringLiteral("e2e_06_im_team_application")));
    // The applicant's head picture came from the service's person-icon address into the photo cache.
    QTRY_VERIFY(QString::fromStdU16String(dvz_comp::PhotoService::GetInstance()->GetUserPhoto("1000020"))
                    .contains(QStringLiteral("/1000001/photo/")));
    click(application, u"btn_ask_yes");
    QTRY_VERIFY(!notice(u"6000101"));

    QVERIFY(dvz::Test::Inject("sysmsg",
        QJsonObject {{"msg_type", 2}, {"from_account", "1000003"}, {"to_account", "6000102"},
            {"attach",
                R"({"team_info":{"tid":"6000102","name":"研发中心部门群","invite_mode":0},"attach":"欢迎加入"})"}}));
    QTRY_VERIFY_WITH_TIMEOUT(notice(u"6000102"), 10000);
    TeamNotifyForm *invitation = notice(u"6000102");
    QCOMPARE(QString::fromStdU16String(invitation->GetShownText()),
        QStringLiteral("群 研发中心部门群 管理员邀请你加入群"));
    QVERIFY(orvtest::saveWindowShot(invitation->GetHWND(), QStringLiteral("e2e_06_im_team_invitation")));
    click(invitation, u"btn_accept");
    QTRY_VERIFY(!notice(u"6000102"));

    // The chats open as the host opens them: through the bridge.
    QWidget *host = CWidgetManager::instance()->mainWindow();
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(host, true, "6000201", std::string());
    auto *chat = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(chat);
    QCOMPARE(chat, dvz_comp::SessionManager::GetInstance()->FindSessionBox("6000201"));
    QTRY_COMPARE(QString::fromStdU16String(chat->GetTitleText()), QStringLiteral("智能网关 V3.0 研发"));
    QVERIFY(QFileInfo::exists(QString::fromStdU16String(chat->GetHeaderImage())));
    // The team chat takes a text; the answering member replies.
    QTRY_VERIFY(chat->GetRowIds().size() >= 1);
    chat->SendText("大家好，今天下午三点评审");
    QTRY_VERIFY_WITH_TIMEOUT(chat->GetRowIds().size() >= 3, 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_06_im_team_chat")));
    // The team chat's announcement editor, with a draft.
    click(chat, u"btn_new_broad");
    auto *broad = dynamic_cast<dvz_comp::BroadForm *>(dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::BroadForm::kClassName, u"BroadForm6000201"));
    QVERIFY(broad);
    broad->FindControl(u"re_title")->SetText(QStringLiteral("评审安排"));
    broad->FindControl(u"re_content")
        ->SetText(QStringLiteral("V3.0 设计评审定于周三下午三点，请各模块负责人准备十分钟的介绍。"));
    QVERIFY(orvtest::saveWindowShot(broad->GetHWND(), QStringLiteral("e2e_06_im_broad_form")));
    broad->Close();
    chat->Close(1);

    // The one-to-one chat with the simulated peer: the newest 20 of the 45
    // seeded messages, a text sent, the peer's reply and read receipt.
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(host, false, "1000002", std::string());
    auto *peer = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(peer);
    QTRY_COMPARE_WITH_TIMEOUT(peer->GetRowIds().size(), size_t(21), 10000);
    QCOMPARE(peer->GetRowIds().back(), std::string("seed-chat-45"));
    QCOMPARE(peer->GetReadMarkId(), std::string("seed-chat-45"));
    peer->SendText("周一的演示版我已经打包好了");
    const std::string sent = peer->GetRowIds().back();
    QTRY_VERIFY_WITH_TIMEOUT(peer->GetReadMarkId() == sent, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(peer->GetRowIds().back() != sent, 10000);
    const dvz_comp::MsgRowData *reply = peer->FindMsg(peer->GetRowIds().back());
    QVERIFY(reply);
    QCOMPARE(QString::fromStdString(reply->msg.content), QStringLiteral("收到：周一的演示版我已经打包好了"));
    peer->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(peer->GetHWND(), QStringLiteral("e2e_06_im_chat")));
    // The chat's history button: the stored messages, newest page first.
    click(peer, u"btn_msg_record");
    auto *history
        = dynamic_cast<dvz_comp::MsgRecordForm *>(dvz_comp::WindowsManager::GetInstance()->GetWindow(
            dvz_comp::MsgRecordForm::kClassName, dvz_comp::MsgRecordForm::kClassName));
    QVERIFY(history);
    QTRY_COMPARE_WITH_TIMEOUT(history->ShownIds().size(), size_t(20), 10000);
    QVERIFY(orvtest::saveWindowShot(history->GetHWND(), QStringLiteral("e2e_06_im_history")));
    history->Close(1);
    // An own file goes up through the local service's send-and-receive
    // store and leaves with the stored document's id.
    {
        QFile report(m_workFolder.filePath(QStringLiteral("第12周工作周报.txt")));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write(QByteArray("本周完成：网关固件联调、演示版打包。\n").repeated(40));
    }
    peer->SendFile(m_workFolder.filePath(QStringLiteral("第12周工作周报.txt")).toStdU16String());
    const std::string fileRow = peer->GetRowIds().back();
    QTRY_VERIFY_WITH_TIMEOUT(
        peer->FindMsg(fileRow) && peer->FindMsg(fileRow)->msg.status == int(dvz::kDVZMsgLogStatusSent),
        10000);
    QVERIFY(QJsonDocument::fromJson(QByteArray::fromStdString(peer->FindMsg(fileRow)->msg.attach))
                .object()
                .value(QStringLiteral("ids"))
                .toString()
                .endsWith(QLatin1Char(',')));
    peer->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(peer->GetHWND(), QStringLiteral("e2e_06_im_chat_file_sent")));
    // The link drops and the automatic login times out: a send keeps the
    // text under the link tip and the reconnect window shows; the link
    // comes back and the tip goes.
    QVERIFY(dvz::Test::Inject("disconnect", QJsonObject()));
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 408}}));
    QTRY_VERIFY_WITH_TIMEOUT(!dvz_comp::LoginManager::GetInstance()->IsLinkActive(), 10000);
    peer->SetInputText("网络恢复后再发");
    peer->DoBtnSend();
    QVERIFY(peer->HasLinkTip());
    auto *link = dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::LinkForm::kClassName, dvz_comp::LinkForm::kClassName);
    QVERIFY(link);
    QVERIFY(orvtest::saveWindowShot(peer->GetHWND(), QStringLiteral("e2e_06_im_chat_link_down")));
    QVERIFY(orvtest::saveWindowShot(link->GetHWND(), QStringLiteral("e2e_06_im_link_form")));
    QVERIFY(dvz::Test::Inject("relogin_result", QJsonObject {{"code", 200}}));
    QTRY_VERIFY_WITH_TIMEOUT(dvz_comp::LoginManager::GetInstance()->IsLinkActive(), 10000);
    QTRY_VERIFY(!peer->HasLinkTip());
    peer->Close(1);

    // A chat holding one message of every kind, its media served by the
    // stand-in from the local service's files.
    dvz_comp::SessionForm *kinds = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1000003", 0);
    QVERIFY(kinds);
    QTRY_COMPARE_WITH_TIMEOUT(kinds->GetRowIds().size(), size_t(18), 10000); // and the all-shown line
    kinds->GetHWND()->resize(760, 1180);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromStdU16String(dvz_comp::UserImageFolder())
                                 + QStringLiteral("seed-kinds-photo")),
        10000);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(QString::fromStdU16String(dvz_comp::UserAudioFolder())
                                 + QStringLiteral("seed-kinds-voice")),
        10000);
    kinds->GetMsgList()->ScrollHome();
    QVERIFY(orvtest::saveWindowShot(kinds->GetHWND(), QStringLiteral("e2e_06_im_chat_kinds_top")));
    kinds->GetMsgList()->EndDown();
    QVERIFY(orvtest::saveWindowShot(kinds->GetHWND(), QStringLiteral("e2e_06_im_chat_kinds_end")));
    kinds->Close(1);
}

// A video call from the one-to-one chat's video button to the simulated
// peer who picks up: both pictures drawn, then hung up.
void TestEndToEnd::walkVideoCall()
{
    dvz::Test::SetDelay("vchat_peer", 300);
    dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("1000002", 0);
    QVERIFY(chat);
    click(chat, u"btn_video");
    dvz_comp::VideoManager *calls = dvz_comp::VideoManager::GetInstance();
    dvz_comp::VideoForm *form = calls->GetVideoForm();
    QVERIFY(form);
    QTRY_COMPARE_WITH_TIMEOUT(form->GetStatus(), int(dvz_comp::VideoForm::kStatusTalking), 10000);
    auto shown = [form](const char16_t *name) {
        ui::Control *control = form->FindControl(name);
        return control && control->IsVisible();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!shown(u"camera_page_tip") && !shown(u"camera_page_tip2"), 10000);
    QVERIFY(orvtest::saveWindowShot(form->GetHWND(), QStringLiteral("e2e_30_video_call")));
    click(form, u"stop_chat");
    QCOMPARE(form->GetEndReason(), int(dvz_comp::VideoForm::kEndHangUp));
    QTRY_VERIFY_WITH_TIMEOUT(!calls->GetVideoForm(), 10000); // the end page closes itself
    chat->Close(1);
}

// The seeded chat with 1000005 holds a picture and a voice message: the
// voice plays from its bubble and the picture opens in the viewer. The same
// peer accepts a whiteboard from the chat's button and draws back; an own
// stroke joins the peer's.
void TestEndToEnd::walkVoiceWhiteboardAndPictures()
{
    auto *sessions = dvz_comp::SessionManager::GetInstance();
    dvz_comp::SessionForm *chat = sessions->OpenSessionBox("1000005", 0);
    QVERIFY(chat);
    dvz_comp::MsgBubbleAudio *voice = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((voice = dynamic_cast<dvz_comp::MsgBubbleAudio *>(
                                  chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-900002"))))
            && voice->GetAudioButton()->IsEnabled(),
        10000);
    voice->GetAudioButton()->FireEvent(ui::kEventClick);
    QTRY_VERIFY_WITH_TIMEOUT(voice->IsPlaying(), 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_31_voice_playing")));
    auto *picture = dynamic_cast<dvz_comp::MsgBubbleImage *>(
        chat->GetMsgList()->FindSubControl(QStringLiteral("seed-chat-900001")));
    QVERIFY(picture);
    QTRY_VERIFY_WITH_TIMEOUT(!picture->IsResourceMissing(), 10000);
    picture->OpenContent();
    auto *viewer = dvz_comp::ImagePreviewManager::GetInstance();
    QVERIFY(viewer->GetWindow());
    QVERIFY(orvtest::saveWindowShot(viewer->GetViewer(), QStringLiteral("e2e_32_chat_picture")));
    viewer->Close();
    click(chat, u"btn_rts");
    dvz_comp::RtsForm *board = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (auto *window : dvz_comp::WindowsManager::GetInstance()->GetWindowsByClassName(u"RtsForm"))
                board = dynamic_cast<dvz_comp::RtsForm *>(window);
            return board && board->IsConnected() && board->GetBoard()->PeerStrokeCount() > 0;
        }(),
        10000);
    ui::BoardControl *surface = board->GetBoard();
    const QRect area = surface->GetPosInWindow();
    surface->OnLButtonDown(area.left() + area.width() / 5, area.top() + area.height() / 2);
    for (int i = 1; i <= 20; ++i)
        surface->OnMouseMove(
            area.left() + area.width() / 5 + i * 8, area.top() + area.height() / 2 - (i % 5) * 6);
    surface->OnLButtonUp(area.left() + area.width() / 5 + 160, area.top() + area.height() / 2);
    QVERIFY(orvtest::saveWindowShot(board->GetHWND(), QStringLiteral("e2e_33_whiteboard")));
    board->Close(1);
    chat->Close(1);
}

// A screen capture from the team chat's capture button over the offscreen
// screen: an area chosen with the mouse, a rectangle, an arrow, a mosaic
// stroke and a text box, finished into a PNG in the account's folder, which
// the chat puts into its input box.
void TestEndToEnd::walkScreenCapture()
{
    using dvz_comp::CaptureWindow;
    dvz_comp::SessionForm *chat = dvz_comp::SessionManager::GetInstance()->OpenSessionBox("6000201", 1);
    QVERIFY(chat);
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    const int objectsBefore = static_cast<int>(input->GetObjects().size());
    click(chat, u"btn_clip");
    // The capture starts once the click has been handled.
    QTRY_VERIFY(dvz_comp::CaptureLauncher::GetInstance()->IsCapturing());
    CaptureWindow *capture = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *window = dynamic_cast<CaptureWindow *>(ui::Window::FromWidget(w));
            window && window->IsWindow())
            capture = window;
    QVERIFY(capture);
    QWidget *host = capture->GetHWND();
    auto mouse = [host](QEvent::Type type, const QPoint &p) {
        QMouseEvent event(type, p, host->mapToGlobal(p),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(host, &event);
    };
    auto drag = [&](const QPoint &from, const QPoint &to) {
        mouse(QEvent::MouseButtonPress, from);
        for (int i = 1; i <= 8; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * i / 8);
        mouse(QEvent::MouseButtonRelease, to);
    };
    drag(QPoint(60, 60), QPoint(520, 380));
    QCOMPARE(capture->GetPhase(), int(CaptureWindow::kPhaseSelected));
    click(capture, u"rectangle_option");
    drag(QPoint(80, 80), QPoint(260, 180));
    click(capture, u"arrow_option");
    drag(QPoint(420, 330), QPoint(300, 200));
    click(capture, u"mosaic_option");
    drag(QPoint(300, 90), QPoint(500, 110));
    click(capture, u"text_option");
    drag(QPoint(80, 260), QPoint(280, 340));
    QVERIFY(capture->Surface()->TextBox());
    capture->Surface()->TextBox()->SetText(QStringLiteral("请确认这里的数据"));
    QCOMPARE(capture->Surface()->UndoCount(), 3);
    QVERIFY(orvtest::saveWindowShot(host, QStringLiteral("e2e_08_capture_window")));
    click(capture, u"send_btn");
    QTRY_VERIFY(!dvz_comp::CaptureLauncher::GetInstance()->IsCapturing());
    // The picture waits in the input box, as a file of the account's "tmp/".
    QTRY_COMPARE(static_cast<int>(input->GetObjects().size()), objectsBefore + 1);
    const QString path = QString::fromStdU16String(input->GetObjects().back().path);
    const std::string account = dvz_comp::LoginManager::GetInstance()->GetAccount();
    QVERIFY2(path.startsWith(
                 QString::fromStdString(dvz::Tool::GetUserAppdataDir(account)) + QStringLiteral("tmp/")),
        qPrintable(path));
    QCOMPARE(QImage(path).size(), QSize(461, 321) * QGuiApplication::primaryScreen()->devicePixelRatio());
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_08_capture_in_chat_input")));
    input->SetText(std::u16string());
    chat->Close(1);
}

// The company page: the cards, each company's workbench with every work
// type, the switcher, the settings and new-company dialogs and the menu.
// The projects page: the tree of the seeded companies and personal projects,
// a project opened from the tree on its tasks and documents tabs, and a new
// project made through the dialog that then stands in the tree.
void TestEndToEnd::walkProjectsPage(CMainWindow *main)
{
    QWidget *window = main->window();
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kProjects), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kProjects);
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    CXmTreeWidget *tree = home->projectList()->tree();
    QTRY_VERIFY(tree->topLevelItemCount() >= 3);
    // The company of 25 projects shows 20 and a load-more row.
    QTreeWidgetItem *company = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (CXmTreeWidget::rowId(tree->topLevelItem(i)) == 3000101)
            company = tree->topLevelItem(i);
    }
    QVERIFY(company);
    QTRY_COMPARE(company->childCount(), 21);
    auto *companyRow = qobject_cast<CGsInfoItem *>(tree->itemWidget(company, 0));
    QTest::mousePress(companyRow->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")), Qt::LeftButton);
    QTRY_VERIFY(tree->boundRowCount() > 0);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_projects_tree")));

    // A click on a project: the entry check, then the project page.
    emit tree->signal_projectClicked(4000001);
    QTRY_COMPARE(currentProjectId(), qint64(4000001));
    CProjectPageWidget *page = home->projectPage();
    QTRY_COMPARE(page->currentPage(), 1);
    QTRY_VERIFY(!page->project().summaryBean.title.isEmpty());
    // The page's first-use guide, clicked through.
    QTRY_VERIFY(!page->guidePending());
    if (QPointer<CBubGuidWidget> guide = page->guide()) {
        QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_guide")));
        for (int step = 0; step < 3 && guide; ++step)
            guide->next();
        QTRY_VERIFY(!guide);
    }
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_tasks")));
    page->tabButton(CProjectPageWidget::DocTab)->click();
    QTRY_VERIFY(page->docPage()->shownState() != 0);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_project_documents")));

    // A new personal project through the dialog, then in the tree.
    home->findChild<QPushButton *>(QStringLiteral("xjxmBtn"))->click();
    auto *dialog = qobject_cast<CCreateProjectWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    dialog->nameEdit()->setText(QStringLiteral("端到端新建项目"));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_08_new_project")));
    QPointer<CCreateProjectWidget> guard(dialog);
    QVERIFY(dialog->createProject());
    QTRY_VERIFY(guard.isNull() || !guard->isVisible());
    QTreeWidgetItem *personal = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (CXmTreeWidget::rowId(tree->topLevelItem(i)) == 1)
            personal = tree->topLevelItem(i);
    }
    QVERIFY(personal);
    auto titleInTree = [&] {
        for (int i = 0; i < personal->childCount(); ++i) {
            TaskBo record;
            if (CProjectManager::instance()->projectById(
                    record, CXmTreeWidget::rowId(personal->child(i)), false)
                && record.summaryBean.title == QStringLiteral("端到端新建项目"))
                return true;
        }
        return false;
    };
    QTRY_VERIFY(titleInTree());
    personal->setExpanded(true);
    tree->scrollToItem(personal, QAbstractItemView::PositionAtTop);
    tree->bindRowsInView();
    QTRY_VERIFY(tree->itemWidget(personal->child(0), 0)
        && !tree->itemWidget(personal->child(0), 0)
                ->findChild<QLabel *>(QStringLiteral("label_title"))
                ->text()
                .isEmpty());
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_08_projects_after_new")));
}

// The seeded project of twelve members (one listed twice): its activity,
// members, the member dialogs the cards open, member management with the
// link and the administrators, and the project's team chat in the chat tab.
void TestEndToEnd::walkProjectMembers(CMainWindow *main)
{
    QWidget *window = main->window();
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    emit home->projectList()->tree()->signal_projectClicked(4960001);
    QTRY_COMPARE(currentProjectId(), qint64(4960001));
    CProjectPageWidget *page = home->projectPage();
    QTRY_VERIFY(page->project().summaryBean.title == QStringLiteral("城南仓储中心改造"));

    // Activity: 60 records over ten days, 26 in the first pass.
    page->tabButton(CProjectPageWidget::StatusTab)->click();
    auto *activity = qobject_cast<CProjectDynamicPage *>(page->tabs()->widget(CProjectPageWidget::StatusTab));
    QVERIFY(activity);
    QTRY_COMPARE_WITH_TIMEOUT(activity->recordRowCount(), 26, 10000);
    QTRY_COMPARE(activity->filter()->count(), 13);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_09_project_activity")));

    page->tabButton(CProjectPageWidget::MembersTab)->click();
    auto *members = qobject_cast<CProMembersWidget *>(page->tabs()->widget(CProjectPageWidget::MembersTab));
    QVERIFY(members);
    QTRY_COMPARE_WITH_TIMEOUT(members->memberCount(), 12, 10000);
    QTRY_VERIFY(members->managersButton()->isVisible() && members->card(1000003));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_09_project_members")));

    // 王建国 has three tasks, one done, and an evaluation of 45 and 40.
    members->card(1000003)->onBtnGzgkClicked();
    auto *overview = qobject_cast<CGzkkWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(overview);
    QTRY_COMPARE(overview->totalText(), QStringLiteral("3"));
    QCOMPARE(overview->unfinishedText(), QStringLiteral("2"));
    QVERIFY(orvtest::saveWindowShot(overview, QStringLiteral("e2e_09_member_work_overview")));
    overview->close();
    members->card(1000003)->onBtnCypjClicked();
    auto *evaluation = qobject_cast<CCypjWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(evaluation);
    QVERIFY(evaluation->isEditable());
    QTRY_COMPARE(evaluation->totalText(), QStringLiteral("85分"));
    QVERIFY(orvtest::saveWindowShot(evaluation, QStringLiteral("e2e_09_member_evaluation")));
    evaluation->close();

    // "成员管理": the twelve members picked; the link made 90 minutes ago.
    members->membersButton()->click();
    auto *manage = qobject_cast<CXmCyglWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(manage);
    QTRY_COMPARE_WITH_TIMEOUT(manage->picker()->selectedIds().size(), 12, 10000);
    QVERIFY(orvtest::saveWindowShot(manage, QStringLiteral("e2e_09_member_management")));
    manage->tabButton(true)->click();
    QTRY_VERIFY(!manage->linkText().isEmpty());
    QVERIFY(manage->leftTimeLabelText().startsWith(QStringLiteral("还剩46小时")));
    QVERIFY(manage->canCopy());
    QVERIFY(orvtest::saveWindowShot(manage, QStringLiteral("e2e_09_member_link")));
    manage->close();
    members->managersButton()->click();
    auto *admins = qobject_cast<CXmCyglWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(admins);
    QTRY_COMPARE(admins->picker()->selectedIds().size(), 2);
    QVERIFY(orvtest::saveWindowShot(admins, QStringLiteral("e2e_09_member_administrators")));
    admins->close();

    // The chat tab shows the project's team chat over its area.
    page->tabButton(CProjectPageWidget::ChatTab)->click();
    auto *chat = qobject_cast<CPrjChatPage *>(page->tabs()->widget(CProjectPageWidget::ChatTab));
    QVERIFY(chat);
    if (!chat->hasChat())
        chat->setProjectId(4960001);
    QTRY_VERIFY(chat->hasChat());
    dvz_comp::ISessionBox *box = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    QVERIFY(box);
    QCOMPARE(box->GetSessionId(), std::string("6000401"));
    QTRY_VERIFY(box->GetWidget()->isVisible());
    // At the tab's corner and width; a chat window keeps its own minimum height.
    QTRY_COMPARE(box->GetWidget()->geometry().topLeft(), chat->sessionWindowRect().topLeft());
    QCOMPARE(box->GetWidget()->width(), chat->sessionWindowRect().width());
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_09_project_chat")));
    page->tabButton(CProjectPageWidget::TaskTab)->click();
    QTRY_VERIFY(!box->GetWidget()->isVisible());
}

// The settings button of the project page: the panel for the person in
// charge, each of its dialogs, and the sub-project popup.
void TestEndToEnd::walkProjectSettings(CMainWindow *main)
{
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    QVERIFY(home);
    CProjectPageWidget *page = home->projectPage();
    QTRY_COMPARE(currentProjectId(), qint64(4960001));
    auto *settingButton = qobject_cast<QPushButton *>(page->headerWidget(QStringLiteral("btnSetting")));
    QVERIFY(settingButton && settingButton->isVisible());
    settingButton->click();
    CXmSettingWidget *panel = nullptr;
    QTRY_VERIFY((panel = main->findChild<CXmSettingWidget *>()) || (panel = [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *p = qobject_cast<CXmSettingWidget *>(w))
                return p;
        }
        return static_cast<CXmSettingWidget *>(nullptr);
    }()));
    QTRY_VERIFY(panel->isVisible());
    QTRY_COMPARE(panel->shownRows(), (QStringList {"项目信息", "复制项目", "生成模板", "更多操作"}));
    QVERIFY(orvtest::saveWindowShot(panel, QStringLiteral("e2e_09_project_settings_panel")));
    const QList<QPair<QString, QString>> rows {{QStringLiteral("xmxxWidget"), QStringLiteral("information")},
        {QStringLiteral("fzxmWidget"), QStringLiteral("copy")},
        {QStringLiteral("scmbWidget"), QStringLiteral("template")},
        {QStringLiteral("gdczWidget"), QStringLiteral("more_operations")}};
    for (const auto &row : rows) {
        panel->runRow(row.first);
        QWidget *dialog = CWidgetManager::instance()->currentPopup();
        QVERIFY(dialog);
        if (auto *information = qobject_cast<CProjectSettingWidget *>(dialog))
            QTRY_COMPARE(information->nameEdit()->text(), QStringLiteral("城南仓储中心改造"));
        if (auto *copy = qobject_cast<CFzxmWidget *>(dialog))
            QTRY_VERIFY(!copy->companyButtons().isEmpty());
        if (auto *toTemplate = qobject_cast<CXmToXmmbWidget *>(dialog))
            QTRY_VERIFY(toTemplate->categories()->count() > 0);
        QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_project_") + row.second));
        dialog->close();
    }
    panel->hide();

    auto *subProjects = qobject_cast<QPushButton *>(page->headerWidget(QStringLiteral("btnXmqh")));
    QVERIFY(subProjects && subProjects->isVisible());
    subProjects->click();
    auto *popup = qobject_cast<CZXMListWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(popup);
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(orvtest::saveWindowShot(popup, QStringLiteral("e2e_09_project_subprojects")));
    popup->close();
}

// The task dialog opened by class name for the seeded task, as the pages
// that open tasks do: its details with attachments and activity, the edit
// page, the copy dialog, then a new task's editor.
void TestEndToEnd::walkTaskDialog()
{
    auto *dialog = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("任务详情")));
    QVERIFY(dialog);
    dialog->showTaskInfo(CSummaryManager::kProjectOwner, 4000001, 4200002, 4110101);
    dialog->centerOnParent();
    QTRY_COMPARE(dialog->detailsPage()->task().title, QStringLiteral("网关远程配置界面"));
    QTRY_COMPARE(CSummaryManager::instance()->itemArcs(4110101).size(), 2);
    dialog->detailsPage()->reloadAttachments();
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_task_details")));
    auto *tabs = dialog->detailsPage()->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    tabs->setCurrentIndex(1);
    QTRY_VERIFY(!dialog->detailsPage()->evaluations()->rows().isEmpty());
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_task_activity")));
    dialog->detailsPage()->on_Btn_edit_clicked();
    QCOMPARE(dialog->currentPage(), 1);
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_09_task_edit")));
    dialog->editPage()->on_btnClose_clicked();
    QCOMPARE(dialog->currentPage(), 0);
    dialog->detailsPage()->on_Btn_copy_clicked();
    auto *copy = qobject_cast<CCopyTaskWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(copy);
    QVERIFY(orvtest::saveWindowShot(copy, QStringLiteral("e2e_09_task_copy")));
    copy->close();
    QPointer<CTaskInfoWidget> shown(dialog);
    dialog->close();
    QTRY_VERIFY(!shown);

    auto *editor = qobject_cast<CTaskInfoWidget *>(
        ShowWidgetByName<CTaskInfoWidget>(QStringLiteral("CTaskInfoWidget"), QStringLiteral("新建任务")));
    QVERIFY(editor);
    editor->setProjectId(4000001);
    editor->showTaskEditor(4200002, CSummaryManager::kProjectOwner, false);
    editor->centerOnParent();
    QTRY_VERIFY(editor->editPage()->exists());
    QVERIFY(orvtest::saveWindowShot(editor, QStringLiteral("e2e_09_task_new")));
    shown = editor;
    editor->close();
    QTRY_VERIFY(!shown);
}

// The HR analysis page of the company: each tab as the user's role shows
// it, then the dialogs its rows open, with screenshots.
void TestEndToEnd::walkHrPages(CTeamWorkTablePage *bench, QWidget *window, const QString &name)
{
    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    bench->selectWorkType(11, 0);
    auto *hr = bench->pageStack()->currentWidget()->findChild<CTeamRLFXPage *>();
    QVERIFY(hr);
    const qint64 companyId = CTeamWorkTablePage::workTeamId;
    const bool administrator = CTeamManager::instance()->myTeamRole(companyId);
    for (int tab = 0; tab < 4; ++tab) {
        QAbstractButton *button = hr->tabButton(tab);
        if (!button->isVisible())
            continue;
        button->click();
        QWidget *shown = hr->stack()->currentWidget();
        // Each tab shows once its rows are in (a tab may have none).
        if (auto *ranking = qobject_cast<CTeamGSTJPage *>(shown))
            QTRY_VERIFY_WITH_TIMEOUT(ranking->list()->count() > 0, 30000);
        if (auto *attendance = qobject_cast<CTeamKqtjPage *>(shown))
            QTRY_VERIFY_WITH_TIMEOUT(attendance->table()->list()->count() > 0, 30000);
        if (auto *dynamics = shown->findChild<CTeamGZDTPage *>(); dynamics && dynamics->isVisible())
            QTRY_VERIFY_WITH_TIMEOUT(dynamics->list()->count() > 0, 30000);
        QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("hr_tab%1").arg(tab)));
    }
    if (!administrator) {
        // A plain member's work dynamics: a row's details open the
        // member's project dynamics.
        hr->tabButton(0)->click();
        auto *dynamics = hr->findChild<CTeamGZDTPage *>();
        QVERIFY(dynamics);
        QTRY_VERIFY_WITH_TIMEOUT(dynamics->rowWidget(0), 30000);
        auto *row = qobject_cast<CXmjdItemWidget *>(dynamics->rowWidget(0));
        QVERIFY(row);
        row->detailsButton()->click();
        auto *projectDynamics = qobject_cast<CCyXmdtWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(projectDynamics);
        QTRY_VERIFY_WITH_TIMEOUT(projectDynamics->projectRow(), 30000);
        QVERIFY(orvtest::saveWindowShot(projectDynamics, name + QStringLiteral("hr_project_dynamics")));
        closePopup();
        return;
    }
    const qint64 me = CUserManager::instance()->currentUserId();
    auto *hours = qobject_cast<CGstjWidget *>(ShowWidgetByName<CGstjWidget>(QStringLiteral("CGstjWidget")));
    QVERIFY(hours);
    hours->setMember(companyId, me);
    QVERIFY(orvtest::saveWindowShot(hours, name + QStringLiteral("hr_member_hours")));
    closePopup();
    auto *work = qobject_cast<CGzdtWidget *>(ShowWidgetByName<CGzdtWidget>(QStringLiteral("CGzdtWidget")));
    QVERIFY(work);
    work->showMember(companyId, me);
    QVERIFY(orvtest::saveWindowShot(work, name + QStringLiteral("hr_member_work")));
    closePopup();
    hr->exportButton()->click();
    if (auto *exporter = qobject_cast<CExportExcelWidget *>(CWidgetManager::instance()->currentPopup())) {
        QVERIFY(orvtest::saveWindowShot(exporter, name + QStringLiteral("hr_export")));
        closePopup();
    }
    // The overview of the company's first project (the project progress
    // tab that opens it comes with the project statistics page).
    QSignalSpy projects(CWebService::instance(), &CWebService::signal_response_gettdxmgklist);
    CDepartmentManager::instance()->FindTeamTaskGeneralize(companyId, 0, 0);
    QVERIFY(projects.wait(10000));
    const QVariantList list = projects.first()
                                  .at(1)
                                  .toMap()
                                  .value(QStringLiteral("data"))
                                  .toMap()
                                  .value(QStringLiteral("list"))
                                  .toList();
    if (list.isEmpty())
        return;
    auto *overview
        = qobject_cast<CXmgkWidget *>(ShowWidgetByName<CXmgkWidget>(QStringLiteral("CXmgkWidget")));
    QVERIFY(overview);
    overview->setProjectId(list.first().toMap().value(QStringLiteral("taskId")).toLongLong());
    QTRY_VERIFY_WITH_TIMEOUT(overview->hoursPage()->list()->count() > 0, 30000);
    QVERIFY(orvtest::saveWindowShot(overview, name + QStringLiteral("hr_overview")));
    overview->tabButton(1)->click();
    QTRY_VERIFY_WITH_TIMEOUT(overview->completionPage()->card(), 30000);
    QVERIFY(orvtest::saveWindowShot(overview, name + QStringLiteral("hr_overview_completion")));
    overview->tabButton(2)->click();
    auto *accounts = qobject_cast<CZMTJWidget *>(overview->accountsPage());
    QVERIFY(accounts);
    QTRY_VERIFY_WITH_TIMEOUT(accounts->contractLabel()->text() != QStringLiteral("--"), 30000);
    QVERIFY(orvtest::saveWindowShot(overview, name + QStringLiteral("hr_overview_accounts")));
    closePopup();
}

// "数据统计": the week's figures; for administrators the projects by hours
// (a row's details open the project overview) and the Gantt tab.
void TestEndToEnd::walkProjectStatistics(CTeamWorkTablePage *bench, QWidget *window, const QString &name)
{
    bench->selectWorkType(12, 0);
    auto *statistics = bench->pageStack()->currentWidget()->findChild<CTeamXMTJPage *>();
    QVERIFY(statistics);
    auto *figures = qobject_cast<CTeamSJTJPage *>(statistics->stack()->widget(0));
    QVERIFY(figures);
    QTRY_VERIFY_WITH_TIMEOUT(figures->counter(0)->text() != QStringLiteral("0"), 30000);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics")));
    // The chart page over the statistics tab draws the company's week, one
    // group a day.
    QVERIFY(qobject_cast<CWebChartWidget *>(figures->chartView()));
    QTRY_VERIFY_WITH_TIMEOUT(
        CWebChartWidget::pageConnected() && CWebChartWidget::webView()->isVisible(), 30000);
    QVERIFY(QTest::qWaitFor(
        [figures] {
            // The counters and the chart show the same reply.
            const QString drawn = QStringLiteral("%1/7;").arg(figures->counter(0)->text());
            // Kept by the callback, which may come after a time-out.
            auto shown = std::make_shared<QString>();
            CWebChartWidget::webView()->page()->runJavaScript(
                QStringLiteral(
                    "(function(s){return s.totals[0]+'/'+s.labels.length})(JSON.parse(window.chartState()))"),
                [shown](const QVariant &value) { *shown = value.toString() + QLatin1Char(';'); });
            return QTest::qWaitFor([&] { return !shown->isEmpty(); }, 10000) && *shown == drawn;
        },
        30000));
    // The view paints a moment after it shows: wait for the coloured bars.
    QVERIFY(QTest::qWaitFor(
        [window, figures] {
            const QImage shot = window->grab().toImage();
            QWidget *chart = figures->chartView();
            const QRect area(chart->mapTo(window, QPoint(0, 60)), chart->size() - QSize(0, 60));
            int coloured = 0;
            for (int y = area.top(); y < area.bottom(); y += 3)
                for (int x = area.left(); x < area.right(); x += 3)
                    coloured += shot.pixelColor(x, y).saturation() > 120 ? 1 : 0;
            return coloured > 200;
        },
        30000));
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics_chart")));
    if (!statistics->navBar()->isVisible())
        return;
    statistics->tabButton(1)->click();
    auto *progress = qobject_cast<CTeamXMJDPage *>(statistics->stack()->currentWidget());
    QVERIFY(progress);
    QTRY_VERIFY_WITH_TIMEOUT(progress->rowWidget(0), 30000);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics_progress")));
    auto *row = qobject_cast<CXmjdItemWidget *>(progress->rowWidget(0));
    QVERIFY(row);
    row->detailsButton()->click();
    auto *overview = qobject_cast<CXmgkWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(overview);
    overview->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    statistics->tabButton(2)->click();
    auto *ganttTab = qobject_cast<CTeamXMLBPage *>(statistics->stack()->currentWidget());
    QVERIFY(ganttTab);
    // The Gantt library registered its chart: the company's projects show as bars.
    auto *companyGantt = qobject_cast<CTGantt *>(ganttTab->chart());
    QVERIFY(companyGantt);
    QTRY_VERIFY_WITH_TIMEOUT(companyGantt->shownModel()->rowCount() > 0, 30000);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("statistics_gantt")));
}

// "公司项目": the departments, the timeline of the company's projects and
// the filter panel.
void TestEndToEnd::walkCompanyProjects(CTeamWorkTablePage *bench, QWidget *window, const QString &name)
{
    bench->selectWorkType(2, 0);
    auto *projects = bench->pageStack()->currentWidget()->findChild<CTeamProjectWidget *>();
    QVERIFY(projects);
    QTRY_VERIFY_WITH_TIMEOUT(projects->departmentList()->count() > 1, 30000);
    CTeamBmXmPage *timeline = projects->departmentPage();
    QTRY_VERIFY_WITH_TIMEOUT(timeline->list()->count() > 0 && timeline->madeRowCount() > 0, 30000);
    QTRY_VERIFY(!projects->nameLabel()->text().startsWith(QStringLiteral("公司名称")));
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("projects")));
    timeline->filterButton()->click();
    CTeamXmFilterWidget *filter = projects->filterWidget();
    QTRY_VERIFY(filter->isVisible() && filter->memberList()->count() > 0);
    QVERIFY(orvtest::saveWindowShot(window, name + QStringLiteral("projects_filter")));
    filter->closeButton()->click();
    QVERIFY(!filter->isVisible());
}

void TestEndToEnd::walkCompanyPage(CMainWindow *main)
{
    QWidget *window = main->window();
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kCompany), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCompany);
    auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
    QVERIFY(page);
    QListWidget *cards = page->homePage()->listWidget();
    QTRY_COMPARE(cards->count(), 5);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_06_company_cards")));

    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const QList<int> workTypes = {2, 3, 4, 6, 7, 9, 14, 15, 16, 11, 12};
    // The three companies with a full seed (the two consulting companies
    // are there for the search).
    QList<QListWidgetItem *> walked;
    for (int row = 0; row < cards->count(); ++row) {
        const qint64 id = cards->item(row)->data(CTeamHomePage::kIdRole).toLongLong();
        if (id != 3000301 && id != 3000302)
            walked << cards->item(row);
    }
    QCOMPARE(walked.size(), 3);
    for (int row = 0; row < 3; ++row) {
        QListWidgetItem *card = walked.at(row);
        const qint64 teamId = card->data(CTeamHomePage::kIdRole).toLongLong();
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualItemRect(card).center());
        QTRY_COMPARE(CTeamWorkTablePage::workTeamId, teamId);
        CTeamWorkTablePage *bench = page->workPage()->workTablePage();
        QTRY_VERIFY(bench->isVisible());
        if (QPointer<CBubGuidWidget> guide = bench->guide()) {
            // The workbench guide of a first visit, clicked through.
            QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_07_company_guide")));
            guide->next();
            guide->next();
            QTRY_VERIFY(!guide);
        }
        // The workbench shows its company's data once its record is in.
        TaskBo company;
        QTRY_VERIFY(CTeamManager::instance()->teamById(company, teamId) && company.detailed);
        const QString name = QStringLiteral("e2e_07_company%1_").arg(row + 1);
        for (int type : workTypes) {
            bench->selectWorkType(type, 0);
            QCOMPARE(bench->pageStack()->currentIndex(), CTeamWorkTablePage::stackIndexOfWorkType(type));
            QVERIFY(orvtest::saveWindowShot(
                window, name + QStringLiteral("worktype%1").arg(type, 2, 10, QLatin1Char('0'))));
        }
        if (row == 0)
            walkSalesPages(bench, window);
        walkHrPages(bench, window, name);
        walkProjectStatistics(bench, window, name);
        walkCompanyProjects(bench, window, name);
        if (teamId == 3000001) {
            walkCustomerProfiles(bench, window);
            walkCompanyFiles(bench, window);
            walkInitiated(bench, window);
            walkApprovals(bench, window);
        }
        // The workbench header's button (pages of the work types have their own).
        auto *settingButton = bench->findChild<QWidget *>(QStringLiteral("navwidget"))
                                  ->findChild<QPushButton *>(QStringLiteral("settingButton"));
        QVERIFY(settingButton);
        settingButton->click();
        if (CTeamManager::instance()->isTeamOwner(teamId)) {
            auto *settings = qobject_cast<CTeamSettingWidget *>(CWidgetManager::instance()->currentPopup());
            QVERIFY(settings);
            QTRY_COMPARE(settings->findChild<QLineEdit *>(QStringLiteral("nameLineEdit"))->text(),
                company.summaryBean.title);
            QVERIFY(orvtest::saveWindowShot(settings, name + QStringLiteral("settings")));
            closePopup();
        } else {
            QTRY_VERIFY(bench->infoMenu() && bench->infoMenu()->isVisible());
            QVERIFY(orvtest::saveWindowShot(bench->infoMenu(), name + QStringLiteral("info_menu")));
            bench->infoMenu()->openCompanyInfo();
            auto *info = qobject_cast<CTeamSettingWidget *>(CWidgetManager::instance()->currentPopup());
            QVERIFY(info);
            QCOMPARE(info->currentPage(), 1);
            QVERIFY(orvtest::saveWindowShot(info, name + QStringLiteral("company_info")));
            closePopup();
        }
        bench->findChild<QPushButton *>(QStringLiteral("switchButton"))->click();
        QTRY_VERIFY(bench->switchWidget() && bench->switchWidget()->isVisible());
        QCOMPARE(bench->switchWidget()->listWidget()->count(), 4);
        QVERIFY(orvtest::saveWindowShot(bench->switchWidget(), name + QStringLiteral("switcher")));
        if (row == 0) {
            bench->switchWidget()->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
            auto *create = qobject_cast<CCreateTeamWidget *>(CWidgetManager::instance()->currentPopup());
            QVERIFY(create);
            QTRY_VERIFY(create->provinceBox()->count() > 1);
            QVERIFY(orvtest::saveWindowShot(create, QStringLiteral("e2e_08_new_company")));
            closePopup();
        }
        bench->switchWidget()->hide();
        // Back to the cards through the navigation entry.
        QTest::mousePress(main->navigateBar()->item(NavigateParam::kHome), Qt::LeftButton);
        QTRY_COMPARE(main->currentNavId(), NavigateParam::kHome);
        QTest::mousePress(main->navigateBar()->item(NavigateParam::kCompany), Qt::LeftButton);
        QTRY_COMPARE(page->currentIndex(), 0);
        QTRY_COMPARE(cards->count(), 5);
    }
}

// "公司文档" of the seeded company: the workbench's files page with the
// company's tagged documents under its name.
void TestEndToEnd::walkCompanyFiles(CTeamWorkTablePage *bench, QWidget *window)
{
    bench->selectWorkType(3, 0);
    auto *files = bench->findChild<CTeamFilesWidget *>();
    QVERIFY(files);
    QTRY_VERIFY(files->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(files->documentsPage()->explorer()->documentCount() >= 10, 10000);
    QTRY_COMPARE(files->titleText(), QStringLiteral("星河智造科技有限公司"));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_31_company_files")));
}

// "我发起的" of the seeded company: the work hours filed this week by day,
// then the claims of yesterday and today.
void TestEndToEnd::walkInitiated(CTeamWorkTablePage *bench, QWidget *window)
{
    bench->selectWorkType(6, 0);
    auto *page = bench->findChild<CTeamWFQDPage *>();
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!page->workHoursPage()->groups().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_59_initiated_hours")));
    page->tabButton(CTeamWFQDPage::kClaimsTab)->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->claimsPage()->claims()->count() > 0, 10000);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_59_initiated_claims")));
}

// The customer profiles of the seeded company (300 in six groups): the
// page, the profile dialog new and existing, a row's change log and
// visibility scope.
void TestEndToEnd::walkCustomerProfiles(CTeamWorkTablePage *bench, QWidget *window)
{
    auto popup = [] { return CWidgetManager::instance()->currentPopup(); };
    auto closePopup = [&popup] {
        if (QWidget *open = popup())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto shot = [](QWidget *widget, const char *name) {
        return orvtest::saveWindowShot(
            widget, QStringLiteral("e2e_10_customers_") + QString::fromLatin1(name));
    };
    bench->selectWorkType(9, 0);
    auto *page = bench->findChild<CTeamKHZLPage *>();
    QVERIFY(page);
    QTRY_COMPARE(page->table()->shownIds().size(), 300);
    QTRY_COMPARE(page->groupPanel()->items().size(), 7);
    QVERIFY(page->exportButton()->isVisible());
    QVERIFY(shot(window, "page"));

    page->newButton()->click();
    QVERIFY(qobject_cast<CTeamCKHZLWidget *>(popup()));
    QVERIFY(shot(popup(), "new"));
    closePopup();

    const qint64 first = page->table()->shownIds().first();
    QTRY_VERIFY(page->table()->rowOf(first));
    CTeamKHInfoItem *row = page->table()->rowOf(first);
    QTest::mouseClick(row->nameLabel(), Qt::LeftButton);
    auto *dialog = qobject_cast<CTeamCKHZLWidget *>(popup());
    QVERIFY(dialog);
    QTRY_VERIFY(!dialog->edit("lineEdit")->text().isEmpty());
    QVERIFY(shot(dialog, "existing"));
    closePopup();

    row->recordButton()->click();
    auto *log = qobject_cast<CkhzlBgjlWidget *>(popup());
    QVERIFY(log);
    QTRY_VERIFY(!log->rows().isEmpty());
    QVERIFY(shot(log, "change_log"));
    closePopup();

    row->scopeButton()->click();
    auto *scope = qobject_cast<CKJFWWidget *>(popup());
    QVERIFY(scope);
    QTRY_VERIFY(!scope->rows().isEmpty());
    QVERIFY(shot(scope, "scope"));
    closePopup();
}

// The sales pages of the first company: customer management with the
// import (of the service's own template), assignment, deal and a closed
// customer's form; the public pool with its badge; the statistics with a
// row's customers and their export.
void TestEndToEnd::walkSalesPages(CTeamWorkTablePage *bench, QWidget *window)
{
    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto shot = [window](const char *name) {
        return orvtest::saveWindowShot(window, QStringLiteral("e2e_09_sales_") + QString::fromLatin1(name));
    };
    auto popupShot = [](const char *name) {
        return orvtest::saveWindowShot(CWidgetManager::instance()->currentPopup(),
            QStringLiteral("e2e_09_sales_") + QString::fromLatin1(name));
    };
    // Saved files go to the walk's own folder.
    QString savePath;
    DocumentHelperHooks hooks = DocumentHelperHooks::installed();
    hooks.saveFileDialog = [&savePath](const QString &, const QString &proposed, const QString &) {
        savePath = QDir(QDir::currentPath()).filePath(QFileInfo(proposed).fileName());
        return savePath;
    };
    DocumentHelperHooks::install(hooks);

    // Checks the newest customer of a list.
    auto checkFirst = [](CSalesCustomerPage *page) {
        CXsglTableWidget *table = page->table();
        QTRY_VERIFY(table->isSettled() && table->rowWidget(table->rowOrder().value(0)));
        CSalesRowWidget *row = table->rowWidget(table->rowOrder().value(0));
        row->checkBox()->setChecked(true);
        emit row->checkBox()->clicked(true);
    };

    bench->selectWorkType(14, 0);
    auto *customers = bench->findChild<CTeamKHGLPage *>();
    QVERIFY(customers);
    // The guide of an earlier visit ended when the walk left the page.
    CBubGuidWidget *guide = customers->guide();
    if (guide && !guide->hasEnded()) {
        QVERIFY(shot("khgl_guide"));
        guide->next();
    }
    auto *pool = static_cast<CTeamKhglKplbPage *>(customers->tabPage(0));
    QTRY_VERIFY(pool->table()->rowCount() > 0);
    const int before = pool->table()->totalCount();
    QVERIFY(shot("khgl_pool"));

    pool->onBtnImportClicked();
    auto *import = qobject_cast<khdrWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(import);
    import->on_btn_download_clicked();
    const QString sheet = savePath;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(sheet).size() > 0, 20000);
    QVERIFY(import->chooseFile(sheet));
    QTRY_VERIFY(import->fileNameLabel()->width() > 40);
    QVERIFY(popupShot("import"));
    QSignalSpy imported(import, &khdrWidget::signal_uploadFinished);
    import->sendButton()->click();
    QVERIFY(imported.wait(20000));
    QTRY_COMPARE(pool->table()->totalCount(), before + 1);

    // The seed's sample of customers the company already has: the import
    // check lists them; cancelling ends the attempt.
    pool->onBtnImportClicked();
    import = qobject_cast<khdrWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(import);
    QVERIFY(import->chooseFile(QStringLiteral(ORV_DEVSERVICE_SEED_DIR "/files/客户导入样例-重复客户.xlsx")));
    import->sendButton()->click();
    QTRY_VERIFY(qobject_cast<CKhsjcfWidget *>(CWidgetManager::instance()->currentPopup()));
    auto *check = qobject_cast<CKhsjcfWidget *>(CWidgetManager::instance()->currentPopup());
    QCOMPARE(check->customers().size(), 4);
    QTRY_VERIFY(check->madeRows() > 0);
    QVERIFY(popupShot("import_check"));
    check->onBtnCloseClicked();
    closePopup();

    customers->settingsButton()->click();
    auto *settings = qobject_cast<xsszWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(settings);
    QTRY_VERIFY(settings->departmentList()->count() > 0);
    QVERIFY(popupShot("settings"));
    closePopup();

    checkFirst(pool);
    pool->onBtnKhfpClicked();
    auto *assign = qobject_cast<khfpWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(assign);
    QTRY_COMPARE(assign->tree()->topLevelItemCount(), 3);
    assign->tree()->expandAll();
    // A member picked: ticked in the tree, listed on the right.
    assign->onAddItems(
        {assign->tree()->topLevelItem(0)->child(0)->data(0, CSalesMemberTree::IdRole).toLongLong()});
    QTRY_VERIFY(assign->picked()->findChild<QLabel *>(QStringLiteral("labelName"))->text()
        != QStringLiteral("TextLabel"));
    QVERIFY(popupShot("assign"));
    closePopup();

    customers->onBtttonClicked(1);
    auto *open = static_cast<CTeamKhglWcjkhPage *>(customers->tabPage(1));
    QTRY_VERIFY(open->table()->rowCount() > 0);
    QVERIFY(shot("khgl_open"));
    open->onBtnXjClicked();
    QVERIFY(qobject_cast<xjkhWidget *>(CWidgetManager::instance()->currentPopup()));
    QVERIFY(popupShot("form_new"));
    closePopup();
    open->table()->onKhzyClicked(open->table()->rowOrder().value(0), 2);
    QVERIFY(qobject_cast<xjkhWidget *>(CWidgetManager::instance()->currentPopup()));
    QVERIFY(popupShot("form_edit"));
    closePopup();
    checkFirst(open);
    open->onBtnKhcjClicked();
    auto *deal = qobject_cast<khcjWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(deal);
    QTRY_VERIFY(deal->personLabel()->text() != QStringLiteral("成交人"));
    QVERIFY(popupShot("deal"));
    closePopup();

    customers->onBtttonClicked(2);
    auto *closed = static_cast<CTeamKhglYcjkhPage *>(customers->tabPage(2));
    QTRY_VERIFY(closed->table()->rowCount() > 0);
    QVERIFY(shot("khgl_closed"));
    closed->table()->onKhzyClicked(closed->table()->rowOrder().value(0), 1);
    auto *form = qobject_cast<xjkhWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(form);
    QTRY_VERIFY(form->dealTab()->amountBox()->value() > 0);
    QVERIFY(popupShot("closed_deal"));
    form->showTab(2);
    QTRY_VERIFY(!form->recordTab()->rows().isEmpty());
    QVERIFY(popupShot("closed_records"));
    closePopup();

    bench->selectWorkType(15, 0);
    auto *publicPool = bench->findChild<CTeamGPGLPage *>();
    QVERIFY(publicPool);
    auto *gplb = static_cast<CTeamGpglGplbPage *>(publicPool->tabPage(0));
    QTRY_VERIFY(gplb->table()->rowCount() > 0);
    QTRY_VERIFY(publicPool->badge()->isVisible());
    QVERIFY(shot("gpgl_pool"));
    checkFirst(gplb);
    gplb->onBtnTcgpClicked();
    auto *takeOut = qobject_cast<tcgpWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(takeOut);
    QTRY_VERIFY(takeOut->table()->rowCount() == 1 && takeOut->table()->rowWidgetCount() == 2);
    QVERIFY(popupShot("takeout"));
    closePopup();
    publicPool->selectTab(1);
    QTRY_VERIFY(static_cast<CSalesCustomerPage *>(publicPool->tabPage(1))->table()->rowCount() > 0);
    QVERIFY(shot("gpgl_pending"));

    bench->selectWorkType(16, 0);
    auto *statistics = bench->findChild<CTeamKHTJPage *>();
    QVERIFY(statistics);
    const char *tabs[] = {"khtj_channels", "khtj_work", "khtj_creators"};
    for (int tab = 2; tab >= 0; --tab) {
        statistics->onBtttonClicked(tab);
        auto *page = static_cast<CSalesStatisticsPage *>(statistics->tabPage(tab));
        // "全部数据", then "月度统计" (this month).
        for (int kind : {0, 2}) {
            page->filter()->kindBox()->setCurrentRow(kind);
            if (kind == 2) {
                // June 2025, a month the seed's customers fill.
                page->filter()->yearBox()->setCurrentRow(QDate::currentDate().year() - 2025);
                page->filter()->monthBox()->setCurrentRow(5);
            }
            QTRY_VERIFY(page->table()->isSettled() && page->table()->rowWidget(0));
            QVERIFY(shot(QByteArray(tabs[tab]).append(kind == 0 ? "_all" : "_month").constData()));
        }
        page->filter()->kindBox()->setCurrentRow(0);
        QTRY_VERIFY(page->table()->isSettled() && page->table()->recordCount() > 0);
    }
    auto *channels = static_cast<CSalesStatisticsPage *>(statistics->tabPage(0));
    QTRY_VERIFY(channels->table()->rowWidget(1));
    QTest::mousePress(channels->table()->rowWidget(1)->background(), Qt::LeftButton);
    auto *detail = qobject_cast<CQdzyListWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(detail);
    QTRY_VERIFY(detail->table()->isSettled() && detail->table()->rowCount() > 0);
    QVERIFY(popupShot("khtj_detail"));
    savePath.clear();
    detail->onBtnExportExcelClicked();
    QVERIFY(!savePath.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(savePath).size() > 0, 20000);
    closePopup();
}

// The global search: "项目" typed into the title-bar box, its quick results,
// Return and every tab of the search page, then one hit of each kind opened
// (each navigation closes the page; the box opens it again).
void TestEndToEnd::walkSearch(CMainWindow *main)
{
    CSearchControllerPanle *box = CSearchControllerPanle::activeBox();
    QVERIFY(box && main->isAncestorOf(box));
    // A click into the search box brings the main window to the front; the
    // walk's button clicks do not, and the search closes when the window
    // comes to the front later (the whiteboard of the walk before is still
    // the active window here).
    main->activateWindow();
    QTRY_VERIFY(main->isActiveWindow());
    const QString word = QStringLiteral("项目");
    auto openPage = [&](int tab) -> CSearchPageWidget * {
        box->searchButton()->click();
        box->lineEdit()->insert(word);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        CSearchPageWidget *page = CSearchPageWidget::exists() ? CSearchPageWidget::instance() : nullptr;
        if (page)
            page->tabButton(tab)->click();
        return page;
    };

    box->searchButton()->click();
    box->lineEdit()->insert(word);
    CSearchTipPanel *tip = CSearchTipPanel::existing();
    QVERIFY(tip && tip->isVisible());
    QTRY_COMPARE(tip->panels().at(1)->rows().size(), 3);
    for (CSearchResultPanel *panel : tip->panels())
        QTRY_VERIFY(!panel->rows().isEmpty());
    QVERIFY(!tip->panels().at(1)->moreButton()->isHidden());
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_17_search_quick")));
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    QVERIFY(!box->isOpen());
    QVERIFY(CSearchPageWidget::exists());
    CSearchPageWidget *page = CSearchPageWidget::instance();
    QTRY_COMPARE(page->tabButton(1)->text(), QStringLiteral("任务（32）"));
    const QStringList names {"projects", "tasks", "files", "contacts"};
    for (int tab = 0; tab < 4; ++tab) {
        page->tabButton(tab)->click();
        QTRY_VERIFY(!page->resultPage(tab)->rows().isEmpty());
        QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_18_search_") + names.at(tab)));
    }
    QCOMPARE(page->resultPage(1)->listWidget()->count(), 30);

    // The word names projects and companies alike; a project opens the
    // projects page, a company the company page.
    page->tabButton(0)->click();
    auto ownerRow = [](CSearchPageWidget *results, bool company) -> CSearchXmtdItem * {
        for (QWidget *row : results->resultPage(0)->rows()) {
            auto *owner = static_cast<CSearchXmtdItem *>(row);
            if ((owner->project().tcategory == 5) == company)
                return owner;
        }
        return nullptr;
    };
    CSearchXmtdItem *projectRow = ownerRow(page, false);
    QVERIFY(projectRow && ownerRow(page, true));
    QTest::mouseClick(projectRow->rowWidget(), Qt::LeftButton);
    QTRY_VERIFY(!CSearchPageWidget::exists());
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kProjects);

    page = openPage(0);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(0)->rows().isEmpty());
    QTest::mouseClick(ownerRow(page, true)->rowWidget(), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCompany);
    QTRY_VERIFY(!CSearchPageWidget::exists());

    // A company file: the company page of its company.
    page = openPage(2);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(2)->rows().isEmpty());
    CSearchWjItem *companyFile = nullptr;
    for (QWidget *row : page->resultPage(2)->rows()) {
        auto *fileRow = static_cast<CSearchWjItem *>(row);
        if (fileRow->document().dateType == 3)
            companyFile = fileRow;
    }
    QVERIFY(companyFile);
    QTest::mouseClick(companyFile->rowWidget(), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kCompany);
    QVERIFY(qobject_cast<CTeamPageWidget *>(main->shownPage()));
    QTRY_VERIFY(!CSearchPageWidget::exists());

    // A task the user may open: its information over the results.
    page = openPage(1);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(1)->rows().isEmpty());
    auto *taskRow = static_cast<CSearchRwItem *>(page->resultPage(1)->rows().first());
    const qint64 taskId = taskRow->hit().itemBean.id;
    QTest::mouseClick(taskRow->titleEdit()->viewport(), Qt::LeftButton);
    QTRY_VERIFY(qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup()));
    auto *taskInfo = qobject_cast<CTaskInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QCOMPARE(taskInfo->taskId(), taskId);
    QVERIFY(orvtest::saveWindowShot(taskInfo, QStringLiteral("e2e_18_search_task_info")));
    taskInfo->close();
    CSearchPageWidget::closePage();

    // A contact's chat: the contacts page.
    page = openPage(3);
    QVERIFY(page);
    QTRY_VERIFY(!page->resultPage(3)->rows().isEmpty());
    auto *contactRow = static_cast<CSearchTxlItem *>(page->resultPage(3)->rows().first());
    contactRow->chatButton()->click();
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kChat);
    QVERIFY(main->shownPage() && main->shownPage()->isVisible());
    QVERIFY(!CSearchPageWidget::exists());
    // Until the contacts page holds chats, the chat opens as its own window through the bridge.
    QTRY_VERIFY(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    dvz_comp::ISessionBox *contactChat = dvz_comp::CSessionWindowHelper::CurrentSessionBox();
    QVERIFY(contactChat->GetWidget()->isVisible());
    QCOMPARE(contactChat->GetSessionId(),
        dvz_comp::CSessionWindowHelper::ImAccountOf(contactRow->contact().personId));
    dvz_comp::CSessionWindowHelper::HideSessionWindow();
}

// The organisation chart of the company the user administers: its
// department of 45, the department menu, both ways of inviting and the
// members dialog.
void TestEndToEnd::walkOrganisationChart(CMainWindow *main)
{
    const qint64 companyId = 3000101;
    QWidget *window = main->window();
    auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
    QVERIFY(page);
    QListWidget *cards = page->homePage()->listWidget();
    QListWidgetItem *card = nullptr;
    for (int row = 0; row < cards->count(); ++row) {
        if (cards->item(row)->data(CTeamHomePage::kIdRole).toLongLong() == companyId)
            card = cards->item(row);
    }
    QVERIFY(card);
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, cards->visualItemRect(card).center());
    QTRY_COMPARE(CTeamWorkTablePage::workTeamId, companyId);
    CTeamWorkTablePage *bench = page->workPage()->workTablePage();
    bench->selectWorkType(4, 0);
    auto *proxy = qobject_cast<CTeamBaseProxyPage *>(bench->pageStack()->currentWidget());
    QVERIFY(proxy);
    auto *chart = qobject_cast<CTeamZZJGPage *>(proxy->realWidget());
    QVERIFY(chart);
    QTRY_COMPARE(chart->departmentList()->count(), 4);
    qint64 largest = 0;
    for (int row = 0; row < chart->departmentList()->count(); ++row) {
        QListWidgetItem *item = chart->departmentList()->item(row);
        if (item->text().endsWith(QStringLiteral("内容运营部"))) {
            largest = item->data(CTeamZZJGPage::kIdRole).toLongLong();
            // A press on the row's body, as a person's would land.
            QTest::mousePress(
                chart->departmentList()->itemWidget(item)->findChild<QWidget *>(QStringLiteral("widget")),
                Qt::LeftButton);
        }
    }
    CDepartmentWidget *view = chart->departmentView();
    QTRY_COMPARE(view->departmentId(), largest);
    QTRY_COMPARE(view->rowCount(), CDepartmentWidget::kBatch);
    QTRY_COMPARE(view->header()->nameLabel()->text(), QStringLiteral("内容运营部(45)"));
    // The shot once the first row's account is in (its labels elide late).
    QTRY_VERIFY(view->memberList()->itemWidget(view->memberList()->item(0))
        && view->memberList()
                ->itemWidget(view->memberList()->item(0))
                ->findChild<QLabel *>(QStringLiteral("labelAccount"))
                ->text()
            != QStringLiteral("账号"));
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_10_organisation_chart")));

    view->header()->operationButton()->click();
    QTRY_VERIFY(chart->settingMenu() && chart->settingMenu()->isVisible());
    QVERIFY(orvtest::saveWindowShot(chart->settingMenu(), QStringLiteral("e2e_10_organisation_menu")));
    chart->settingMenu()->hide();

    auto closePopup = [] {
        if (QWidget *popup = CWidgetManager::instance()->currentPopup())
            popup->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    chart->findChild<QPushButton *>(QStringLiteral("btnAdd"))->click();
    auto *invite = qobject_cast<CTeamAddMemberWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(invite);
    QTRY_VERIFY(invite->picker()->treeWidget()->topLevelItemCount() > 0);
    QVERIFY(orvtest::saveWindowShot(invite, QStringLiteral("e2e_10_invitation_address_book")));
    invite->linkTabButton()->click();
    QTRY_VERIFY(invite->link().id != 0);
    // The seeded link is 30 hours old (by the time the client reads it, a
    // moment older).
    const QString left = invite->leftTimeLabel()->text();
    QVERIFY2(left == QStringLiteral("还剩18小时0分") || left == QStringLiteral("还剩17小时59分"),
        qPrintable(left));
    QVERIFY(orvtest::saveWindowShot(invite, QStringLiteral("e2e_10_invitation_link")));
    closePopup();

    chart->onSettingClicked(3, largest);
    auto *members = qobject_cast<CTeamMembersWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(members);
    QTRY_VERIFY(members->listWidget()->count() > 40);
    QVERIFY(orvtest::saveWindowShot(members, QStringLiteral("e2e_10_members_dialog")));
    closePopup();
}

// The contacts page: the address book with the seeded groups, "新朋友" with
// the three friend requests, and a conversation opened by navigation 12 in
// the chat area, with its row among the recent chats.
void TestEndToEnd::walkContactsPage(CMainWindow *main)
{
    NavigateParam param;
    param.navId = NavigateParam::kContacts;
    main->postNavigate(param);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kContacts);
    auto *page = qobject_cast<CContactsPageWidget *>(main->shownPage());
    QVERIFY(page);
    CContactsTreeWidget *tree = page->contactsTree();
    QTRY_VERIFY_WITH_TIMEOUT(tree->groupRow(CContactsTreeWidget::kChatGroupsKey), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(tree->groupRow(7500001) && tree->groupRow(7500950), 10000);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_11_contacts_address_book")));

    param.payload[0] = 1;
    main->postNavigate(param);
    QTRY_COMPARE(
        page->membersPage()->stackedWidget()->currentIndex(), int(CTxlMembersPage::FriendRequestPage));
    QTRY_COMPARE_WITH_TIMEOUT(page->membersPage()->xpypage()->cardOrder().size(), 3, 10000);
    QVERIFY(orvtest::saveWindowShot(main, QStringLiteral("e2e_11_contacts_new_friends")));

    NavigateParam chat;
    chat.navId = NavigateParam::kChat;
    chat.subId = 0;
    chat.objectId = 1000003;
    chat.payload[0] = 1;
    main->postNavigate(chat);
    QTRY_COMPARE(page->currentTab(), int(CContactsPageWidget::kSessionTab));
    QTRY_VERIFY_WITH_TIMEOUT(page->sessionPage()->rowCount() >= 1, 10000);
    dvz_comp::ISessionBox *box = nullptr;
    QTRY_VERIFY((box = dvz_comp::CSessionWindowHelper::CurrentSessionBox()));
    QCOMPARE(box->GetSessionId(), std::string("1000003"));
    QTRY_VERIFY(box->GetWidget()->isVisible());
    // The chat window stands over the page: drawn into the shot where it is.
    QImage shot = main->grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawPixmap(box->GetWidget()->geometry().topLeft() - main->mapToGlobal(QPoint(0, 0)),
            box->GetWidget()->grab());
    }
    QVERIFY(shot.save(orvtest::screenshotPath(QStringLiteral("e2e_11_contacts_chat"))));

    // The chat partner's contact card, as a person row opens it: his group
    // first in the group box.
    auto *card = qobject_cast<CContactInfoWidget *>(
        ShowWidgetByName<CContactInfoWidget>(QStringLiteral("CContactInfoWidget"), QStringLiteral("资料")));
    QVERIFY(card);
    card->setUserId(1000003);
    QTRY_VERIFY_WITH_TIMEOUT(card->groupBox()->isEnabled() && card->groupBox()->count() > 1, 10000);
    QVERIFY(!card->deleteButton()->isHidden());
    QVERIFY(orvtest::saveWindowShot(card, QStringLiteral("e2e_11_contacts_contact_card")));
    card->close();

    // The information of the discussion group the user manages, as a team
    // chat's header opens it: the manager's buttons and the members.
    auto *team = qobject_cast<CTeamInfoWidget *>(
        ShowWidgetByName<CTeamInfoWidget>(QStringLiteral("CTeamInfoWidget"), QStringLiteral("资料")));
    QVERIFY(team);
    team->showGroupByTeamKey(6000310, CTeamInfoWidget::ChatGroupKind);
    QTRY_COMPARE_WITH_TIMEOUT(team->record().summaryBean.id, qint64(5000010), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(team->knownMemberIds().size() == 5, 10000);
    QVERIFY(!team->findChild<QPushButton *>(QStringLiteral("Btn_edit"))->isHidden());
    QVERIFY(orvtest::saveWindowShot(team, QStringLiteral("e2e_11_contacts_group_info")));
    team->close();

    // The forward picker, as a bubble's forward command opens it.
    auto *picker = qobject_cast<CContactSelectFrom *>(
        ShowWidgetByName<CContactSelectFrom>(QStringLiteral("CContactSelectFrom"), QStringLiteral("转发")));
    QVERIFY(picker);
    QVERIFY(!picker->isSendMode());
    QVERIFY(picker->pane(CContactSelectFrom::PersonsPage)->treeWidget()->topLevelItemCount() > 0);
    emit picker->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({1000003});
    QCOMPARE(picker->pane(CContactSelectFrom::PersonsPage)->selectedIds(), QList<qint64> {1000003});
    QVERIFY(orvtest::saveWindowShot(picker, QStringLiteral("e2e_11_contacts_forward_picker")));
    picker->close();

    // The same windows as the chats open them. The chat's header: the
    // partner's card, whose chat button opens the conversation here.
    auto *chatForm = dynamic_cast<dvz_comp::SessionForm *>(box);
    QVERIFY(chatForm);
    click(chatForm, u"btn_header");
    auto *chatCard = qobject_cast<CContactInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(chatCard);
    QCOMPARE(chatCard->userId(), qint64(1000003));
    QTRY_VERIFY_WITH_TIMEOUT(chatCard->groupBox()->count() > 1, 10000);
    QVERIFY(orvtest::saveWindowShot(chatCard, QStringLiteral("e2e_11_contacts_card_from_chat")));
    chatCard->close();
    // A bubble's forward command on one of the chat's own texts: the picker,
    // whose Send forwards that message to the chosen colleague (the chat
    // itself keeps its rows for the walk's later steps).
    dvz_comp::MsgBubbleItem *bubble = nullptr;
    for (auto *item : chatForm->GetHWND()->findChildren<QWidget *>())
        if (auto *row = dynamic_cast<dvz_comp::MsgBubbleItem *>(item);
            row && !bubble && row->GetMessage().type == dvz::kDVZMsgTypeText)
            bubble = row;
    QVERIFY(bubble);
    const QByteArray forwarded = QByteArray::fromStdString(bubble->GetMessage().content);
    ui::CMenuWnd *menu = bubble->ShowContextMenu(true, true, true);
    QVERIFY(menu);
    menu->FindControl(u"retweet")->FireEvent(ui::kEventClick);
    menu->Close();
    QPointer<CContactSelectFrom> forward
        = qobject_cast<CContactSelectFrom *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(forward);
    QVERIFY(!forward->isSendMode());
    emit forward->pane(CContactSelectFrom::PersonsPage)->treeWidget()->signal_items_selected({1000004});
    QVERIFY(QTest::qWaitForWindowExposed(forward));
    QVERIFY(orvtest::saveWindowShot(forward, QStringLiteral("e2e_11_contacts_forward_from_chat")));
    const int sentBefore = dvz::Test::Calls("dvz_talk_send_msg").size();
    QTest::mouseClick(forward->findChild<QPushButton *>(QStringLiteral("sendBtn")), Qt::LeftButton);
    QTRY_VERIFY(forward.isNull() || !forward->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dvz::Test::Calls("dvz_talk_send_msg").size() > sentBefore, 10000);
    const QJsonObject forwardSent = dvz::Test::Calls("dvz_talk_send_msg").last().toObject();
    QCOMPARE(forwardSent.value(QStringLiteral("to_accid")).toString(), QStringLiteral("1000004"));
    QVERIFY(QJsonDocument(forwardSent).toJson().contains(forwarded));
    // A discussion group's chat header: the group's information.
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(main, true, "6000310", std::string());
    auto *groupChat
        = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(groupChat);
    QCOMPARE(groupChat->GetSessionId(), std::string("6000310"));
    click(groupChat, u"btn_header");
    auto *groupInfo = qobject_cast<CTeamInfoWidget *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(groupInfo);
    QTRY_COMPARE_WITH_TIMEOUT(groupInfo->record().summaryBean.id, qint64(5000010), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(groupInfo->knownMemberIds().size() == 5, 10000);
    QVERIFY(orvtest::saveWindowShot(groupInfo, QStringLiteral("e2e_11_contacts_group_info_from_chat")));
    groupInfo->close();
    groupChat->Close(1);
}

// The discussion group the user manages, turned into a project from its
// information dialog: the dialog offers the user's companies and carries
// the group's name; cancelled, so the group stays as it is.
void TestEndToEnd::walkTeamToProject()
{
    auto *team = qobject_cast<CTeamInfoWidget *>(
        ShowWidgetByName<CTeamInfoWidget>(QStringLiteral("CTeamInfoWidget"), QStringLiteral("资料")));
    QVERIFY(team);
    team->showGroupByTeamKey(6000310, CTeamInfoWidget::ChatGroupKind);
    auto *toProject = team->findChild<QPushButton *>(QStringLiteral("Btn_toProject"));
    QVERIFY(toProject);
    QTRY_VERIFY_WITH_TIMEOUT(toProject->isVisible(), 10000);
    toProject->click();
    auto *dialog = qobject_cast<CTeamToProject *>(CWidgetManager::instance()->currentPopup());
    QVERIFY(dialog);
    QCOMPARE(dialog->nameEdit()->text(), team->record().summaryBean.title);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->companyButtons().isEmpty(), 10000);
    dialog->on_Btn_time_clicked();
    // Shot once the unfolded dates and the company rows are laid out whole.
    const auto wholeInView = [](QWidget *widget) {
        return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
    };
    QTRY_VERIFY(wholeInView(dialog->endDate()) && wholeInView(dialog->companyButtons().first()));
    QVERIFY(orvtest::saveWindowShot(dialog, QStringLiteral("e2e_11_contacts_team_to_project")));
    QPointer<CTeamToProject> alive(dialog);
    dialog->findChild<QPushButton *>(QStringLiteral("cancelBtn"))->click();
    QTRY_VERIFY(!alive || !alive->isVisible());
    QVERIFY(team->isVisible());
    team->close();
}

void TestEndToEnd::programShowsLoginWindowAndQuitsOnRequest()
{
    QProcess client;
    client.setWorkingDirectory(m_workFolder.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orv.app.startup.info=true"));
    env.insert(QStringLiteral("DVZ_SEED_FILE"), m_service.seedFile());
    // The program keeps its files in the test's folder, not the user's.
    for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(variable), m_workFolder.filePath(QString::fromLatin1(variable)));
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QCoreApplication::applicationDirPath() + QStringLiteral("/OrvClient"), QStringList());
    QVERIFY(client.waitForStarted());
    QByteArray output;
    while (!output.contains("login window shown")) {
        QVERIFY2(client.waitForReadyRead(30000), output.constData());
        output += client.readAll();
    }
    client.terminate();
    QVERIFY(client.waitForFinished(30000));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
}

void TestEndToEnd::noRequestMetNoHandler()
{
    static const QRegularExpression unhandled(QStringLiteral("(?:GET|POST) (\\S+) .*no handler"));
    QStringList paths;
    QRegularExpressionMatchIterator it = unhandled.globalMatch(m_service.log());
    while (it.hasNext())
        paths << it.next().captured(1);
    QVERIFY2(paths.isEmpty(), qPrintable(QStringLiteral("no handler: ") + paths.join(QLatin1Char(' '))));
}

// The seeded team of 60 from the contacts' chat: the member panel (the owner
// and the first 21 members), the @-member picker with the recent speakers,
// a voice message recorded with the stand-in's microphone and sent, and the
// announcement editor.
void TestEndToEnd::walkTeamChatComposing()
{
    QWidget *host = CWidgetManager::instance()->mainWindow();
    dvz_comp::CSessionWindowHelper::OpenSessionWindow(host, true, "6000501", std::string());
    auto *chat = dynamic_cast<dvz_comp::SessionForm *>(dvz_comp::CSessionWindowHelper::CurrentSessionBox());
    QVERIFY(chat);
    QTRY_COMPARE_WITH_TIMEOUT(chat->GetMemberRowCount(), 22, 10000);
    QTRY_COMPARE(QString::fromStdU16String(chat->FindControl(u"label_member")->GetText()),
        QStringLiteral("成员（共60人）"));
    QTRY_VERIFY_WITH_TIMEOUT(chat->GetRowIds().size() >= 7, 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_40_team_chat_members")));
    auto *input = dynamic_cast<ui::RichEdit *>(chat->FindControl(u"input_edit"));
    QVERIFY(input);
    input->SetText(u"验收材料请");
    input->SetSel(-1, -1);
    QTest::keyClicks(input->GetEditWidget(), QStringLiteral("@"));
    dvz_comp::AtlistForm *picker = chat->GetAtlistForm();
    QVERIFY(picker);
    QTRY_VERIFY(picker->IsShown());
    QVERIFY(picker->IsRowRecentCopy(0));
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_41_team_chat_at_list")));
    QVERIFY(orvtest::saveWindowShot(picker->GetHWND(), QStringLiteral("e2e_42_at_list")));
    QTest::keyClick(input->GetEditWidget(), Qt::Key_Return);
    QTRY_VERIFY(input->GetText().size() > 6);
    QVERIFY(!picker->IsShown());
    // A voice message from the stand-in's microphone.
    const size_t rows = chat->GetRowIds().size();
    dynamic_cast<ui::CheckBox *>(chat->FindControl(u"btn_capture_audio"))->Selected(true);
    QTRY_VERIFY_WITH_TIMEOUT(
        chat->FindControl(u"btn_start_capture")->IsEnabled() && chat->FindControl(u"time_text")->IsVisible(),
        10000);
    // A voice message played earlier in the walk may still hold the device.
    dvz_comp::AudioManager *audio = dvz_comp::AudioManager::GetInstance();
    QTRY_VERIFY_WITH_TIMEOUT(!audio->IsPlaying() && !audio->IsCapturing(), 15000);
    click(chat, u"btn_start_capture");
    QTRY_VERIFY2_WITH_TIMEOUT(chat->FindControl(u"btn_send_audio")->IsVisible(),
        qPrintable(QString::fromStdU16String(chat->GetAudioCaptureView()->GetTipText())), 10000);
    QVERIFY(orvtest::saveWindowShot(chat->GetHWND(), QStringLiteral("e2e_43_voice_recording")));
    click(chat, u"btn_send_audio");
    QTRY_VERIFY_WITH_TIMEOUT(chat->GetRowIds().size() > rows, 10000);
    QVERIFY(!chat->GetAudioCaptureView()->IsVisible());
    click(chat, u"btn_new_broad");
    auto *broad = dynamic_cast<dvz_comp::BroadForm *>(dvz_comp::WindowsManager::GetInstance()->GetWindow(
        dvz_comp::BroadForm::kClassName, u"BroadForm6000501"));
    QVERIFY(broad);
    broad->FindControl(u"re_title")->SetText(QStringLiteral("验收安排"));
    broad->FindControl(u"re_content")
        ->SetText(QStringLiteral("周四上午十点客户现场验收，请实施组提前半小时到场。"));
    QVERIFY(orvtest::saveWindowShot(broad->GetHWND(), QStringLiteral("e2e_44_team_broad_form")));
    broad->Close();
    chat->Close(1);
}

// "我审批的" of the seeded company (the seeded user approves six members'
// hours and thirty claims): both tabs with their batch dialogs, the
// approver settings with the picker, and from "我发起的" the filing of
// today's hours.
void TestEndToEnd::walkApprovals(CTeamWorkTablePage *bench, QWidget *window)
{
    auto popup = [] { return CWidgetManager::instance()->currentPopup(); };
    auto closePopup = [&popup] {
        if (QWidget *open = popup())
            open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    bench->selectWorkType(7, 0);
    auto *page = bench->findChild<CTeamWSPDPage *>();
    QVERIFY(page);
    QTRY_VERIFY(page->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!page->workHoursPage()->groups().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_60_approvals_hours")));
    page->workHoursPage()->batchButton()->click();
    auto *hoursBatch = qobject_cast<CPLCZWidget *>(popup());
    QVERIFY(hoursBatch);
    // Yesterday holds waiting hours (unless the week starts today).
    const int weekday = financeclock::today().dayOfWeek();
    hoursBatch->dayButtons().at(qMax(0, weekday - 2))->click();
    if (weekday > 1)
        QTRY_VERIFY_WITH_TIMEOUT(!hoursBatch->blocks().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(hoursBatch, QStringLiteral("e2e_60_approvals_hours_batch")));
    closePopup();
    QTRY_VERIFY(page->workHoursPage()->followsManager());

    page->tabButton(CTeamWSPDPage::kClaimsTab)->click();
    QTRY_VERIFY_WITH_TIMEOUT(page->claimsPage()->claims()->count() > 0, 10000);
    QCoreApplication::processEvents();
    QVERIFY(orvtest::saveWindowShot(window, QStringLiteral("e2e_60_approvals_claims")));
    page->claimsPage()->batchButton()->click();
    auto *claimsBatch = qobject_cast<CPLSPJZWidget *>(popup());
    QVERIFY(claimsBatch);
    QTRY_VERIFY_WITH_TIMEOUT(!claimsBatch->rows().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(claimsBatch, QStringLiteral("e2e_60_approvals_claims_batch")));
    closePopup();

    QVERIFY(page->approverButton()->isVisible());
    page->approverButton()->click();
    auto *settings = qobject_cast<CSetApprover *>(popup());
    QVERIFY(settings);
    QTRY_VERIFY_WITH_TIMEOUT(!settings->chipTexts(CSetApprover::kWorkHoursPage).isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(settings, QStringLiteral("e2e_60_approver_settings")));
    settings->changeButton(CSetApprover::kWorkHoursPage)->click();
    auto *picker = qobject_cast<CSetApproverWidget *>(popup());
    QVERIFY(picker);
    QVERIFY(!picker->rows().isEmpty());
    QVERIFY(orvtest::saveWindowShot(picker, QStringLiteral("e2e_60_approver_picker")));
    closePopup();
    closePopup();

    bench->selectWorkType(6, 0);
    auto *initiated = bench->findChild<CTeamWFQDPage *>();
    QVERIFY(initiated);
    QTRY_VERIFY(initiated->isVisible());
    initiated->findChild<QPushButton *>(QStringLiteral("btn_Bgs"))->click();
    auto *filing = qobject_cast<CTBGSWidget *>(popup());
    QVERIFY(filing);
    QTRY_VERIFY_WITH_TIMEOUT(!filing->rows().isEmpty(), 10000);
    QVERIFY(orvtest::saveWindowShot(filing, QStringLiteral("e2e_60_filing_hours")));
    closePopup();
}

// The apps page's "文件模板": the library's folder tree, a nested folder
// chosen in it with its templates listed, and the path back to the top.
void TestEndToEnd::walkTemplatesPage(CMainWindow *main)
{
    QTest::mousePress(main->navigateBar()->item(NavigateParam::kApps), Qt::LeftButton);
    QTRY_COMPARE(main->currentNavId(), NavigateParam::kApps);
    auto *apps = qobject_cast<CYingyongPageWidget *>(main->shownPage());
    QVERIFY(apps);
    QTest::mouseClick(apps->tree()->entry(3), Qt::LeftButton);
    auto *page = qobject_cast<CTemplateDocPage *>(apps->stack()->currentWidget());
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->tree()->isBuilt(), 10000);
    QCOMPARE(page->stack()->currentIndex(), int(CTemplateDocPage::kIntroductionPage));
    QVERIFY(orvtest::saveWindowShot(main->window(), QStringLiteral("e2e_31_templates_intro")));
    QStandardItem *office = nullptr;
    for (int row = 0; row < page->tree()->treeModel()->rowCount(); ++row) {
        if (page->tree()->treeModel()->item(row)->text() == QStringLiteral("行政模板"))
            office = page->tree()->treeModel()->item(row);
    }
    QVERIFY(office && office->rowCount() > 0);
    page->tree()->setCurrentIndex(office->child(0)->index());
    QCOMPARE(page->stack()->currentIndex(), int(CTemplateDocPage::kListPage));
    QTRY_VERIFY_WITH_TIMEOUT(page->list()->documentCount() >= 3, 10000);
    QVERIFY(orvtest::saveWindowShot(main->window(), QStringLiteral("e2e_31_templates_page")));
}

ORV_TEST_CLASS(TestEndToEnd);

#include "tst_endtoend.moc"
