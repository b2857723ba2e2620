// The forms walked with the keyboard at the desktop, as a person who does not
// reach for the mouse between fields: from a first field, Tab after Tab, the
// keyboard comes to every field in the order they stand (a field made after
// the form included, a web editor left by Tab, a multi-line box that takes
// no tab) and what is typed lands there; the button at the end wears its
// ring. 新建任务, 新建项目 (its links pressed with Space), 新建账目,
// 申请报销 (Shift+Tab to 提交, ringed, and nothing sent), 新建客户资料 (its
// contact's fields); and the menus and pop-ups that keys work in: 全部分类
// under its bar, its rows walked and taken with the arrows and Return,
// closed with Escape; the drive's 新建 menu; the tutorial closed with
// Escape; 关于我们 answered with Enter.
#include "deskwalk.h"

#include <app/createdialogs/ccreateprojectwidget.h>
#include <app/dialogs/caboutwidget.h>
#include <app/dialogs/cfastnewwidget.h>
#include <app/guide/cguidewidget.h>
#include <app/mainwindow/cmainwindow.h>
#include <app/mainwindow/cmoretipwidget.h>
#include <app/mainwindow/cnavigatebarwidget.h>
#include <app/mainwindow/cnavwidgetitem.h>
#include <company/workspace/cteampagewidget.h>
#include <company/workspace/cteamworkitem.h>
#include <company/workspace/cteamworkitemlistwidget.h>
#include <company/workspace/cteamworktablepage.h>
#include <company/workspace/cteamworktableproxypage.h>
#include <crm/profiles/cprofilerows.h>
#include <crm/profiles/cteamckhzlwidget.h>
#include <crm/profiles/cteamkhzlpage.h>
#include <data/business/cexpensemanager.h>
#include <documents/drive/cyunpanpagewidget.h>
#include <documents/upload/ccreatefilewidget.h>
#include <documents/upload/cnewfolderwidget.h>
#include <finance/bookkeeping/cbjzmwidget.h>
#include <finance/bookkeeping/cprojectjzpage.h>
#include <finance/bookkeeping/cxjzmwidget.h>
#include <finance/claims/csqbxwidget.h>
#include <projects/board/cprojectrwpage.h>
#include <projects/board/cprojectrwtreepage.h>
#include <projects/currentproject.h>
#include <projects/home/cgsinfoitem.h>
#include <projects/home/cprojecthome.h>
#include <projects/home/cprojectpagewidget.h>
#include <projects/home/cxmswidget.h>
#include <projects/home/cxmtreewidget.h>
#include <projects/task/ctaskeditwidget.h>
#include <projects/task/ctaskinfowidget.h>
#include <webwidgets/ctexteditor.h>
#include <widgets/controls/cpushbutton.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/datawidgets/pickers/ccylineedit.h>
#include <widgets/datawidgets/pickers/ccywidget.h>
#include <widgets/desktopopen.h>
#include <widgets/filters/cfilterwidget.h>
#include <widgets/filters/cfliteritemwidget.h>
#include <widgets/filters/cfliterselectwidget.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/inputs/climittextedit.h>
#include <widgets/inputs/clineedit.h>
#include <widgets/keyboard/focusring.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include <functional>

namespace {

using namespace e2etest;

// Where Tab should bring the keyboard next, and what is typed there: the
// stop holds the keyboard when it is the widget or its parent; `typed`
// (printable ASCII) must then show at the end of what `shown` reads.
struct Stop
{
    QString name;
    QWidget *widget = nullptr;
    QString typed;
    std::function<QString()> shown;
};

QString textOf(QWidget *field)
{
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(field))
        return text->toPlainText();
    if (auto *limit = qobject_cast<CLimitLineEdit *>(field))
        return limit->lineEdit()->text();
    if (auto *box = qobject_cast<CLimitTextEdit *>(field))
        return box->toPlainText();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field))
        return spin->text();
    return QString();
}

Stop stop(const QString &name, QWidget *widget, const QString &typed = QString())
{
    return {name, widget, typed, [widget] { return textOf(widget); }};
}

bool holdsKeyboard(QWidget *widget)
{
    QWidget *keyboard = QApplication::focusWidget();
    return widget && keyboard && (keyboard == widget || widget->isAncestorOf(keyboard));
}

QString keyboardName()
{
    QWidget *keyboard = QApplication::focusWidget();
    if (!keyboard)
        return QStringLiteral("nothing");
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromLatin1(keyboard->metaObject()->className()), keyboard->objectName(),
            keyboard->parentWidget() ? keyboard->parentWidget()->objectName() : QString());
}

// Presses Tab before each stop and types there.
desk::Verdict walkStops(desk::Driver &d, const QList<Stop> &stops)
{
    for (const Stop &next : stops) {
        d.pressKey(Qt::Key_Tab);
        if (!d.waitFor([&next] { return holdsKeyboard(next.widget); }, 5000))
            return {false,
                QStringLiteral("Tab did not reach %1; the keyboard is at %2")
                    .arg(next.name, keyboardName())
                    .toUtf8()};
        if (next.typed.isEmpty())
            continue;
        d.typeText(next.typed);
        if (!d.waitFor([&next] { return next.shown().endsWith(next.typed); }, 5000))
            return {false,
                QStringLiteral("\"%1\" typed at %2 shows \"%3\"")
                    .arg(next.typed, next.name, next.shown())
                    .toUtf8()};
    }
    return {};
}

// The ring of the keyboard's control, as the screen shows it.
desk::Verdict wearsRing(desk::Driver &d, QWidget *widget)
{
    const QColor ring = focusring::colour();
    int count = 0;
    d.waitFor(
        [&] {
            const QRect area(desk::Driver::onScreen(widget->window(), widget->mapToGlobal(QPoint(-2, -2))),
                desk::Driver::onScreen(widget->window(),
                    widget->mapToGlobal(QPoint(widget->width() + 2, widget->height() + 2))));
            const QImage shot = d.x().grab(area);
            count = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    count += qAbs(c.red() - ring.red()) < 30 && qAbs(c.green() - ring.green()) < 30
                            && qAbs(c.blue() - ring.blue()) < 30
                        ? 1
                        : 0;
                }
            return count > widget->width();
        },
        3000);
    if (count > widget->width())
        return {};
    return {false,
        QStringLiteral("%1 \"%2\" has the keyboard and no ring (%3 pixels of its colour)")
            .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName())
            .arg(count)
            .toUtf8()};
}

// 新建任务 of the task group the tasks tab shows (the step before chose
// it): the title, the web editor
// of the description, the executor, the urgency, the participants (the two
// days take no keys: their calendars are the way to them), the attachment
// buttons, the visibility switch, 新建; then back to the title. Closed
// unsaved.
void walkKeyboardThroughANewTask(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    // The tasks tab the step before left, its group chosen.
    auto *home = qobject_cast<CProjectHome *>(main->shownPage());
    auto *tasks = home
        ? qobject_cast<CProjectRwPage *>(home->projectPage()->tabPage(CProjectPageWidget::TaskTab))
        : nullptr;
    QVERIFY2(tasks && tasks->treePage()->isVisible(), "the project's tasks tab is not shown");
    QVERIFY2(d.click(tasks->treePage()->findChild<QPushButton *>(QStringLiteral("btnXjrw"))), d.why());
    auto *dialog = waitForShown<CTaskInfoWidget>(d);
    QVERIFY2(dialog, "新建任务 did not open");
    CTaskEditWidget *edit = dialog->editPage();
    auto *editor = edit->findChild<CTextEditor *>(QStringLiteral("textEdit_3"));
    QVERIFY(d.waitFor([&] { return edit->exists() && editor->isPageReady(); }, 30000));
    const auto child = [edit](const char *name) { return edit->findChild<QWidget *>(QLatin1String(name)); };
    auto *participants = edit->findChild<CCYLineEdit *>(QStringLiteral("cyrWidget"));
    QVERIFY2(d.click(child("lineEdit")), d.why());
    QVERIFY(d.waitFor([&] { return holdsKeyboard(child("lineEdit")); }));
    d.typeText(QStringLiteral("Keys task"));
    Stop description {QStringLiteral("任务概述"), editor, QStringLiteral("typed after Tab"),
        [editor] { return editor->html().remove(QStringLiteral("</p>")); }};
    Stop people = stop(QStringLiteral("参与人"), participants, QStringLiteral("zz"));
    people.shown = [participants] { return participants->rows().last()->input()->text(); };
    DESK_VERIFY(walkStops(d,
        {description, stop(QStringLiteral("执行人"), child("zxrWidget")),
            stop(QStringLiteral("紧急程度"), child("comboBox")), people,
            stop(QStringLiteral("上传本地文件"), child("Btn_UploadFile")),
            stop(QStringLiteral("添加云盘文件"), child("Btn_online")),
            stop(QStringLiteral("所有成员可见"), child("readOnly")),
            stop(QStringLiteral("新建"), child("apply"))}));
    DESK_VERIFY(wearsRing(d, child("apply")));
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_new_task")));
    DESK_VERIFY(walkStops(d, {stop(QStringLiteral("任务名称, again"), child("lineEdit"))}));
    QCOMPARE(textOf(child("lineEdit")), QStringLiteral("Keys task"));
    QVERIFY(closeWindow(d, dialog));
}

// 新建项目 from quick create: the name, the template link, 添加项目描述
// (Space opens the description, which takes the keyboard), 设置起止时间
// (Space opens the days), the level and the owner (one stop each, at the
// checked radio button), 取消, 新建.
void walkKeyboardThroughANewProject(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->navigateBar()->findChild<QPushButton *>(QStringLiteral("btnMore"))), d.why());
    CFastNewWidget *quick = CFastNewWidget::instance();
    QVERIFY2(d.waitFor([&d, quick, main] { return quick->isVisible() && desk::isAbove(d, quick, main).ok; }),
        "quick create did not open above the main window");
    QVERIFY2(d.click(quick->findChild<QWidget *>(QStringLiteral("addProjectBtn"))), d.why());
    auto *dialog = waitForShown<CCreateProjectWidget>(d);
    QVERIFY2(dialog, "quick create's 项目 opened no dialog");
    QVERIFY(d.waitFor([dialog] { return dialog->companyButtons().size() >= 2; }));
    QVERIFY2(d.click(dialog->nameEdit()->lineEdit()), d.why());
    QVERIFY(d.waitFor([&] { return holdsKeyboard(dialog->nameEdit()); }));
    d.typeText(QStringLiteral("Keys project"));
    QWidget *describe = dialog->formPart(QStringLiteral("labeldiscript"));
    QWidget *days = dialog->formPart(QStringLiteral("labelsetdate"));
    DESK_VERIFY(walkStops(d,
        {stop(QStringLiteral("使用模板"), dialog->formPart(QStringLiteral("label_xmmbmc"))),
            stop(QStringLiteral("添加项目描述"), describe)}));
    DESK_VERIFY(wearsRing(d, describe));
    d.pressKey(Qt::Key_Space);
    QVERIFY2(d.waitFor([&] { return holdsKeyboard(dialog->descriptionEdit()); }),
        qPrintable(QStringLiteral("Space on 添加项目描述 left the keyboard at ") + keyboardName()));
    d.typeText(QStringLiteral("described"));
    QVERIFY(d.waitFor(
        [dialog] { return dialog->descriptionEdit()->toPlainText() == QStringLiteral("described"); }));
    DESK_VERIFY(walkStops(d, {stop(QStringLiteral("设置起止时间"), days)}));
    d.pressKey(Qt::Key_Space);
    QVERIFY(d.waitFor([dialog] { return dialog->formPart(QStringLiteral("datewidget"))->isVisible(); }));
    auto *level = dialog->findChild<QRadioButton *>(QStringLiteral("ptRadioButton"));
    QVERIFY2(d.waitFor([&] { return holdsKeyboard(level); }),
        qPrintable(QStringLiteral("after 设置起止时间 the keyboard is at ") + keyboardName()));
    QWidget *ok = dialog->findChild<QPushButton *>(QStringLiteral("btnOk"));
    DESK_VERIFY(walkStops(d,
        {stop(QStringLiteral("项目所属"), dialog->personalButton()),
            stop(QStringLiteral("取消"), dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))),
            stop(QStringLiteral("新建"), ok)}));
    DESK_VERIFY(wearsRing(d, ok));
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_new_project")));
    QCOMPARE(dialog->nameEdit()->text(), QStringLiteral("Keys project"));
    QVERIFY(closeWindow(d, dialog));
    QVERIFY2(d.waitFor([] { return !CWidgetManager::instance()->shadeWidget(); }, 3000),
        "closing 新建项目 left the shade");
}

// 智慧展厅建设 from the project tree, its company unfolded first.
CProjectPageWidget *openProjectFromTree(DeskWalk &walk, qint64 projectId)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    if (!d.click(main->navigateBar()->item(NavigateParam::kProjects)))
        return nullptr;
    CProjectHome *home = nullptr;
    CXmTreeWidget *tree = nullptr;
    QTreeWidgetItem *row = nullptr;
    const bool listed = d.waitFor([&] {
        home = qobject_cast<CProjectHome *>(main->shownPage());
        tree = home && home->isVisible() ? home->projectList()->tree() : nullptr;
        row = tree ? findItem(tree,
                  [projectId](QTreeWidgetItem *item) { return CXmTreeWidget::rowId(item) == projectId; })
                   : nullptr;
        return row != nullptr;
    });
    if (!listed)
        return nullptr;
    QTreeWidgetItem *company = row->parent();
    if (company && !company->isExpanded()) {
        auto *face = qobject_cast<CGsInfoItem *>(tree->rowWidget(company));
        if (!scrollIntoView(d, tree, company) || !face
            || !d.click(face->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")))
            || !d.waitFor([company] { return company->isExpanded(); }))
            return nullptr;
    }
    if (!scrollIntoView(d, tree, row)
        || !d.waitFor([&] { return tree->rowWidget(row) && tree->rowWidget(row)->isVisible(); })
        || !d.click(tree->rowWidget(row)->findChild<QWidget *>(QStringLiteral("widget_zxm_bak"))))
        return nullptr;
    CProjectPageWidget *page = home->projectPage();
    if (!d.waitFor([&] { return currentProjectId() == projectId && page->currentPage() == 1; }))
        return nullptr;
    if (guideShown(main) && !clickThroughGuide(d, main))
        return nullptr;
    return page;
}

// The bookkeeping tab: 全部分类 opens under its bar and takes its keys; in
// 新建账目 Tab goes from the amount to the participants, the remarks (which
// take no tab), the attachment buttons and 保存; in 申请报销 Shift+Tab
// brings the keyboard to 提交, ringed, and closing sends no claim.
void walkKeyboardThroughBookkeeping(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    constexpr qint64 kProject = 4000041; // 智慧展厅建设
    CProjectPageWidget *page = openProjectFromTree(walk, kProject);
    QVERIFY2(page, "智慧展厅建设 did not open from the project tree");
    QVERIFY(d.waitFor([page] { return page->tabButton(CProjectPageWidget::JzTab)->isVisible(); }));
    QVERIFY2(d.click(page->tabButton(CProjectPageWidget::JzTab)), d.why());
    auto *tab = qobject_cast<CProjectJzPage *>(page->tabPage(CProjectPageWidget::JzTab));
    QVERIFY(tab && d.waitFor([tab] { return tab->isVisible() && tab->approversExist(); }));

    // 全部分类, the first time it opens: under its bar, where the bar's own
    // rule puts it (not at the screen's corner).
    CFilterWidget *bar = tab->categoryFilter();
    CFliterSelectWidget *dropDown = bar->selectWidget();
    auto *list = dropDown->findChild<QListWidget *>(QStringLiteral("listWidget"));
    QVERIFY2(d.click(bar->findChild<QWidget *>(QStringLiteral("fliterwidget"))), d.why());
    QVERIFY(d.waitFor([dropDown] { return dropDown->isVisible(); }));
    QVERIFY(d.waitForShown(dropDown));
    const QPoint wanted
        = desk::Driver::onScreen(bar->window(), bar->mapToGlobal(QPoint(-5, bar->height() + 3)));
    QVERIFY2(
        d.waitFor([&] { return d.x().geometry(desk::XConnection::windowOf(dropDown)).topLeft() == wanted; }),
        qPrintable(QStringLiteral("全部分类 opened at (%1, %2), under its bar is (%3, %4)")
                       .arg(d.x().geometry(desk::XConnection::windowOf(dropDown)).x())
                       .arg(d.x().geometry(desk::XConnection::windowOf(dropDown)).y())
                       .arg(wanted.x())
                       .arg(wanted.y())));
    DESK_VERIFY(desk::isAbove(d, dropDown, walk.main));
    QVERIFY(d.waitFor([list] { return list->count() >= 3; }));
    QVERIFY(d.waitFor([dropDown] { return dropDown->isActiveWindow(); }));
    const QString first = static_cast<CFliterItemWidget *>(list->itemWidget(list->item(1)))->itemText();
    d.pressKey(Qt::Key_Down);
    d.pressKey(Qt::Key_Down);
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_category_rows")));
    d.pressKey(Qt::Key_Return);
    QVERIFY2(d.waitFor([&] { return !dropDown->isVisible() && bar->currentText() == first; }),
        qPrintable(QStringLiteral("Down, Down, Return left %1 chosen").arg(bar->currentText())));
    QVERIFY2(d.click(bar->findChild<QWidget *>(QStringLiteral("fliterwidget"))), d.why());
    QVERIFY(d.waitFor([dropDown] { return dropDown->isVisible() && dropDown->isActiveWindow(); }));
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([dropDown] { return !dropDown->isVisible(); }), "Escape left 全部分类 open");
    QCOMPARE(bar->currentText(), first);
    // The whole list again, for what comes next.
    QVERIFY2(d.click(bar->findChild<QWidget *>(QStringLiteral("fliterwidget"))), d.why());
    QVERIFY(d.waitFor([dropDown] { return dropDown->isVisible() && dropDown->isActiveWindow(); }));
    d.pressKey(Qt::Key_Down);
    d.pressKey(Qt::Key_Return);
    QVERIFY(d.waitFor(
        [&] { return !dropDown->isVisible() && bar->currentText() == QStringLiteral("全部分类"); }));

    QVERIFY2(d.click(tab->button(QStringLiteral("xjzmButton"))), d.why());
    auto *entry = waitForShown<CXjzmWidget>(d);
    QVERIFY2(entry, "新建账目 did not open");
    QVERIFY(d.waitFor([entry] { return entry->draftCount() == 3; }));
    CBjzmWidget *editor = entry->page(0);
    QVERIFY2(d.click(editor->amountEdit()), d.why());
    QVERIFY(d.waitFor([&] { return holdsKeyboard(editor->amountEdit()); }));
    d.pressKey(Qt::Key_A, Qt::ControlModifier);
    d.typeText(QStringLiteral("12"));
    QVERIFY(d.waitFor([editor] { return editor->amountEdit()->text().startsWith(QStringLiteral("12")); }));
    CCYLineEdit *people = editor->participantPicker();
    Stop participants = stop(QStringLiteral("参与人"), people, QStringLiteral("zz"));
    participants.shown = [people] { return people->rows().last()->input()->text(); };
    QWidget *save = editor->part(QStringLiteral("saveButton"));
    DESK_VERIFY(walkStops(d,
        {participants, stop(QStringLiteral("备注"), editor->remarksEdit(), QStringLiteral("by keys")),
            stop(QStringLiteral("上传本地文件"), editor->part(QStringLiteral("scbdwjButton"))),
            stop(QStringLiteral("添加在线文件"), editor->part(QStringLiteral("sczxwjButton"))),
            stop(QStringLiteral("保存"), save)}));
    DESK_VERIFY(wearsRing(d, save));
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_new_entry")));
    QCOMPARE(editor->remarksEdit()->toPlainText(), QStringLiteral("by keys"));
    QVERIFY(closeWindow(d, entry));

    QSignalSpy claimed(CExpenseManager::instance(), &CExpenseManager::signal_sqbxxmzm);
    QVERIFY2(d.click(tab->button(QStringLiteral("sqbxButton"))), d.why());
    auto *claim = waitForShown<CSqbxWidget>(d);
    QVERIFY2(claim, "申请报销 did not open");
    QVERIFY(d.waitFor([claim] { return !claim->rowIds().isEmpty(); }));
    QWidget *submit = claim->findChild<QPushButton *>(QStringLiteral("tjButton"));
    // Shift+Tab from where the dialog put the keyboard: past the cross of
    // its title bar to the last stop, 提交.
    for (int press = 0; press < 3 && !holdsKeyboard(submit); ++press) {
        QWidget *before = QApplication::focusWidget();
        d.pressKey(Qt::Key_Tab, Qt::ShiftModifier);
        d.waitFor([before] { return QApplication::focusWidget() != before; }, 3000);
    }
    QVERIFY2(holdsKeyboard(submit), qPrintable(QStringLiteral("Shift+Tab stopped at ") + keyboardName()));
    DESK_VERIFY(wearsRing(d, submit));
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_claim_submit")));
    QVERIFY(closeWindow(d, claim));
    QCOMPARE(claimed.count(), 0);
}

// 新建客户资料 from the customer profiles the step before left open: from
// 企业名称 (the keyboard is there as it opens) to its group, whether it is
// listed (one stop), the contact and the contact's phone, made for the form
// after it was built. Escape closes it.
void walkKeyboardThroughANewCustomerProfile(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    auto *page = qobject_cast<CTeamPageWidget *>(main->shownPage());
    QVERIFY2(page, "the company page is not shown");
    auto *list = page->workPage()->workTablePage()->findChild<CTeamKHZLPage *>();
    QVERIFY2(list && list->isVisible(), "the customer profiles are not shown");
    QVERIFY2(d.click(list->newButton()), d.why());
    QPointer<CTeamCKHZLWidget> form;
    QVERIFY2(d.waitFor([&] {
        form = qobject_cast<CTeamCKHZLWidget *>(CWidgetManager::instance()->currentPopup());
        return form && form->isVisible() && !form->contactRows().isEmpty();
    }),
        "新建客户资料 did not open");
    QLineEdit *name = form->edit("lineEdit");
    QVERIFY(d.waitFor([name] { return holdsKeyboard(name); }));
    d.typeText(QStringLiteral("Keys Co"));
    CLXRItem *contact = form->contactRows().first();
    DESK_VERIFY(walkStops(d,
        {stop(QStringLiteral("所属分组"), form->combo("comboBox")),
            stop(QStringLiteral("是否上市"), form->listedButton()),
            stop(QStringLiteral("联系人"), contact->nameEdit(), QStringLiteral("Li Wei")),
            stop(QStringLiteral("联系人电话"), contact->secondEdit(), QStringLiteral("13800000009"))}));
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_new_customer")));
    QCOMPARE(name->text(), QStringLiteral("Keys Co"));
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([&] { return !form || !form->isVisible(); }), "Escape left 新建客户资料 open");
}

// The drive's 新建: Down and Down walk to 在线表格 and Return takes it, as
// a click would; its name dialog opens for a spreadsheet.
void walkKeyboardThroughTheDrivesNewMenu(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    QVERIFY2(d.click(main->navigateBar()->item(NavigateParam::kCloudDrive)), d.why());
    CYunpanPageWidget *drive = nullptr;
    QVERIFY(d.waitFor([&] {
        return (drive = qobject_cast<CYunpanPageWidget *>(main->shownPage())) && drive->isVisible();
    }));
    QVERIFY2(d.click(drive->findChild<QPushButton *>(QStringLiteral("btnCreateFolder"))), d.why());
    auto *menu = qobject_cast<CCreateFileWidget *>(
        d.waitForWindow([](QWidget *w) { return qobject_cast<CCreateFileWidget *>(w) != nullptr; }));
    QVERIFY2(menu, "新建 opened no menu");
    QVERIFY(d.waitFor([menu] { return menu->isActiveWindow(); }));
    d.pressKey(Qt::Key_Down);
    d.pressKey(Qt::Key_Down);
    QVERIFY(d.waitFor([menu] {
        return menu->findChild<QWidget *>(QStringLiteral("excelWidget"))->property("current").toBool();
    }));
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_drive_new_menu")));
    d.pressKey(Qt::Key_Return);
    auto *named = waitForShown<CNewFolderWidget>(d);
    QVERIFY2(named, "Return on 在线表格 opened no name dialog");
    QCOMPARE(named->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("新建文件"));
    QVERIFY(closeWindow(d, named));
}

// The main menu, open and with the keyboard (the main window may first take
// the activation back from a window that just went).
QWidget *openMainMenu(desk::Driver &d, CMainWindow *main)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        d.activate(main);
        d.waitFor([main] { return main->isActiveWindow(); }, 3000);
        d.click(mainMenuButton(main));
        QWidget *menu = d.waitForWindow([](QWidget *w) { return qobject_cast<CMoreTipWidget *>(w); }, 5000);
        if (menu && d.waitFor([menu] { return menu->isActiveWindow(); }, 3000))
            return menu;
    }
    return nullptr;
}

// The tutorial from the main menu goes on Escape; 关于我们 answers 确认 on
// Enter, opening no agreement.
void walkKeysOfTheTutorialAndAbout(DeskWalk &walk)
{
    desk::Driver &d = *walk.driver;
    CMainWindow *main = walk.main;
    // The menu ignores a second guarded entry within half a second of the
    // last (the step before took 关于我们): its clock steps a second a look
    // here, as a person's clicks lie apart.
    CMoreTipWidget::instance()->setClock([now = qint64(0)]() mutable { return now += 1000; });
    const auto realClock = qScopeGuard(
        [] { CMoreTipWidget::instance()->setClock([] { return QDateTime::currentMSecsSinceEpoch(); }); });
    QWidget *menu = openMainMenu(d, main);
    QVERIFY2(menu, "the main menu did not open");
    QVERIFY2(d.click(menu->findChild<QWidget *>(QStringLiteral("xsjcWidget"))), d.why());
    QPointer<CGuideWidget> tour;
    QVERIFY2(d.waitFor([&] { return (tour = CGuideWidget::current()) && tour->isVisible(); }),
        "新手教程 showed no tutorial");
    QVERIFY(d.waitForShown(tour));
    d.activate(tour);
    QVERIFY(d.waitFor([&] { return tour->isActiveWindow(); }));
    QVERIFY(desk::shoot(d, QStringLiteral("keyboard_tutorial")));
    d.pressKey(Qt::Key_Escape);
    QVERIFY2(d.waitFor([&] { return !tour || !tour->isVisible(); }), "Escape left the tutorial open");

    menu = openMainMenu(d, main);
    QVERIFY2(menu, "the main menu did not open after the tutorial");
    QVERIFY2(d.click(menu->findChild<QWidget *>(QStringLiteral("gywmWidget"))), d.why());
    QPointer<CAboutWidget> about = waitForShown<CAboutWidget>(d);
    QVERIFY2(about, "关于我们 did not open");
    QVERIFY(d.waitFor([&] { return about->isActiveWindow(); }));
    QVERIFY2(d.waitFor([&] { return holdsKeyboard(about); }),
        qPrintable(QStringLiteral("关于我们 has not the keyboard, %1 has").arg(keyboardName())));
    QList<QUrl> asked;
    desktopopen::setOpenerForTesting([&asked](const QUrl &url) {
        asked << url;
        return true;
    });
    d.pressKey(Qt::Key_Return);
    const bool closed = d.waitFor([&] { return !about || !about->isVisible(); });
    desktopopen::setOpenerForTesting({});
    QVERIFY2(closed, "Enter left 关于我们 open");
    QVERIFY2(asked.isEmpty(), "Enter in 关于我们 opened the agreement");
    QVERIFY2(d.waitFor([] { return !CWidgetManager::instance()->shadeWidget(); }, 3000),
        "关于我们 left the shade");
}

} // namespace

ORV_DESK_STEP(310, "the keys of the tutorial and of 关于我们", walkKeysOfTheTutorialAndAbout);
ORV_DESK_STEP(2210, "the drive's 新建 menu by the keys", walkKeyboardThroughTheDrivesNewMenu);
ORV_DESK_STEP(2515, "新建任务 by the keyboard", walkKeyboardThroughANewTask);
ORV_DESK_STEP(2535, "新建项目 by the keyboard", walkKeyboardThroughANewProject);
ORV_DESK_STEP(2540, "bookkeeping by the keyboard", walkKeyboardThroughBookkeeping);
ORV_DESK_STEP(2660, "新建客户资料 by the keyboard", walkKeyboardThroughANewCustomerProfile);
