// A project template as a person writes it, through the live local service:
// the templates page's "创建模板" card of one of the user's categories, the
// template's name typed, task groups and their tasks typed into their boxes
// with Return, "确定"; the template's card on the page made anew after a
// fresh login opens the template with its name, its groups in order and
// each group's tasks as typed. Then the template edited there (renamed, a
// group and a task added) comes back the same way.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <apps/templates/crwzrwlistitem.h>
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <data/projects/cxmmbmanager.h>
#include <support/testregistry.h>
#include <widgets/inputs/climitlineedit.h>
#include <widgets/lists/clistwidget.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

// 产品研发, a category of the seeded user's own.
constexpr qint64 kCategory = 7100004;

using Groups = QList<QPair<QString, QStringList>>;

QStringList rowNames(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        if (auto *widget = qobject_cast<CRwzRwListItem *>(list->itemWidget(list->item(row))))
            out << widget->name();
    }
    return out;
}

// What a box of that length limit shows of the typed text.
QString keptOf(const QLineEdit *box, const QString &typed)
{
    return typed.left(box->maxLength());
}

// Every group with its tasks as the dialog shows them, each group clicked.
Groups shownGroups(CXmmbInfoWidget *dialog)
{
    Groups groups;
    CListWidget *list = dialog->groupList();
    for (int row = 0; row < list->count(); ++row) {
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        groups << qMakePair(rowNames(list).value(row), rowNames(dialog->taskList()));
    }
    return groups;
}

} // namespace

class TestTemplateEditorForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CXmmbPage> m_page;

    // The templates page made anew after a fresh login, the category's cards shown.
    bool openPage()
    {
        closePopups();
        m_page.reset();
        if (!m_live.login())
            return false;
        m_page = std::make_unique<CXmmbPage>();
        m_page->resize(1100, 700);
        m_page->show();
        m_page->showPage(0);
        CXmmbTypeListWidget *list = m_page->categoryList();
        if (!QTest::qWaitFor([list] { return list->rowItem(kCategory) != nullptr; }, 10000))
            return false;
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->rowItem(kCategory)).center());
        CXmmbItemsWidget *grid = m_page->grid();
        return QTest::qWaitFor(
                   [grid] { return grid->currentCategory() == kCategory && card(grid, 0); }, 10000)
            && m_live.settle();
    }

    // The card of that template (0: the create card).
    static CXmmbItem *card(CXmmbItemsWidget *grid, qint64 templateId)
    {
        for (CXmmbItem *each : grid->cards()) {
            if (templateId == 0 ? each->isCreateCard() : each->templateId() == templateId)
                return each;
        }
        return nullptr;
    }

    // A press on the card's face opens it; a template's details come first.
    CXmmbInfoWidget *openCard(qint64 templateId)
    {
        CXmmbItem *pressed = card(m_page->grid(), templateId);
        if (!pressed)
            return nullptr;
        QSignalSpy detail(CXmmbManager::instance(), &CXmmbManager::signal_getxmmbinfo);
        QTest::mousePress(pressed->findChild<QWidget *>(QStringLiteral("widget_zxm_bak")), Qt::LeftButton);
        auto *dialog = waitForPopup<CXmmbInfoWidget>();
        if (!dialog || (templateId != 0 && !detail.wait(10000)) || !m_live.settle())
            return nullptr;
        // The lists are filled once the dialog has painted: a saved
        // template holds a group at least.
        if (templateId != 0 && !QTest::qWaitFor([dialog] { return dialog->groupList()->count() > 0; }, 5000))
            return nullptr;
        return dialog;
    }

    // Groups and their tasks typed as a person does: a group's name and
    // Return, a click on the group, each task's name and Return. What the
    // boxes kept comes back.
    static Groups typeGroups(CXmmbInfoWidget *dialog, const Groups &typed)
    {
        Groups kept;
        for (const auto &group : typed) {
            typeInto(dialog->groupInput(), group.first);
            const QString name = dialog->groupInput()->text().trimmed();
            QTest::keyClick(dialog->groupInput(), Qt::Key_Return);
            CListWidget *list = dialog->groupList();
            QListWidgetItem *row = list->item(list->count() - 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
            QStringList tasks;
            for (const QString &task : group.second) {
                typeInto(dialog->taskInput(), task);
                tasks << dialog->taskInput()->text().trimmed();
                QTest::keyClick(dialog->taskInput(), Qt::Key_Return);
            }
            kept << qMakePair(name, tasks);
        }
        return kept;
    }

    // "确定" and the service's answer; the dialog closes on it.
    bool save(CXmmbInfoWidget *dialog)
    {
        QSignalSpy saved(CXmmbManager::instance(), &CXmmbManager::signal_editxmmb);
        QPointer<QWidget> open(dialog);
        QTest::mouseClick(dialog->rightButton(), Qt::LeftButton);
        return saved.wait(10000) && QTest::qWaitFor([&open] { return !open || !open->isVisible(); })
            && m_live.settle();
    }

    // The service's templates of the category by that name.
    QList<qint64> storedNamed(const QString &name)
    {
        QList<qint64> ids;
        for (const QVariantMap &row : m_live.store().rows(QStringLiteral("projectTemplate"))) {
            if (row.value(QStringLiteral("classId")).toLongLong() == kCategory
                && row.value(QStringLiteral("name")).toString() == name)
                ids << row.value(QStringLiteral("id")).toLongLong();
        }
        return ids;
    }

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }
    void cleanup()
    {
        closePopups();
        m_page.reset();
    }

    void aWrittenTemplateComesBackWithItsGroupsAndTasks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Groups>("groups");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("Chinese and emoji")
            << QStringLiteral("发布流程🚀")
            << Groups {{QStringLiteral("准备📋"), {QStringLiteral("检查清单"), QStringLiteral("通知用户🔔")}},
                   {QStringLiteral("上线"), {QStringLiteral("部署")}}}
            << QStringLiteral("发布流程（二版）");
        QTest::newRow("markup") << QStringLiteral("<b>x</b>模板")
                                << Groups {{QStringLiteral("<i>组</i>"), {QStringLiteral("a&amp;b <br>")}}}
                                << QStringLiteral("<s>旧</s>");
        QTest::newRow("200 characters")
            << QString(200, QChar(0x6a21))
            << Groups {{QString(200, QChar(0x7ec4)), {QString(200, QChar(0x4efb))}}}
            << QString(200, QChar(0x65b0));
        QTest::newRow("a leading U+FEFF")
            << QStringLiteral("\uFEFF周报模板")
            << Groups {{QStringLiteral("\uFEFF周一"), {QStringLiteral("\uFEFF汇总")}}}
            << QStringLiteral("\uFEFF月报模板");
    }
    void aWrittenTemplateComesBackWithItsGroupsAndTasks()
    {
        QFETCH(QString, name);
        QFETCH(Groups, groups);
        QFETCH(QString, renamed);
        QVERIFY(openPage());
        CXmmbInfoWidget *dialog = openCard(0);
        QVERIFY(dialog);
        typeInto(dialog->nameEdit()->lineEdit(), name);
        const QString keptName = keptOf(dialog->nameEdit()->lineEdit(), name);
        QCOMPARE(dialog->nameEdit()->text(), keptName);
        const Groups kept = typeGroups(dialog, groups);
        for (int i = 0; i < kept.size(); ++i) {
            QCOMPARE(kept.at(i).first, keptOf(dialog->groupInput(), groups.at(i).first));
            for (int t = 0; t < kept.at(i).second.size(); ++t)
                QCOMPARE(kept.at(i).second.at(t), keptOf(dialog->taskInput(), groups.at(i).second.at(t)));
        }
        QCOMPARE(shownGroups(dialog), kept);
        const int templatesBefore = m_live.store().rows(QStringLiteral("projectTemplate")).size();
        QVERIFY(save(dialog));
        QCOMPARE(storedNamed(keptName).size(), 1);
        const qint64 id = storedNamed(keptName).first();

        QVERIFY(openPage());
        QVERIFY(card(m_page->grid(), id));
        QCOMPARE(card(m_page->grid(), id)->templateName(), keptName);
        dialog = openCard(id);
        QVERIFY(dialog);
        QCOMPARE(dialog->nameEdit()->text(), keptName);
        QCOMPARE(shownGroups(dialog), kept);

        // Edited: renamed, a group with a task added after the others.
        typeInto(dialog->nameEdit()->lineEdit(), renamed);
        const QString keptRename = keptOf(dialog->nameEdit()->lineEdit(), renamed);
        Groups edited = kept;
        edited << typeGroups(dialog, Groups {{QStringLiteral("收尾✅"), {QStringLiteral("复盘")}}});
        QVERIFY(save(dialog));
        QCOMPARE(storedNamed(keptRename), QList<qint64> {id});
        QCOMPARE(m_live.store().rows(QStringLiteral("projectTemplate")).size(), templatesBefore + 1);

        QVERIFY(openPage());
        QCOMPARE(card(m_page->grid(), id)->templateName(), keptRename);
        dialog = openCard(id);
        QVERIFY(dialog);
        QCOMPARE(dialog->nameEdit()->text(), keptRename);
        QCOMPARE(shownGroups(dialog), edited);
    }
};

ORV_TEST_CLASS(TestTemplateEditorForms, "net,form");
#include "tst_templateeditorforms.moc"
