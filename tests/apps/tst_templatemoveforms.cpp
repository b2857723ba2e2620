// A project template moved to another of the user's categories as a person
// moves it, through the live local service: the pointer over the template's
// card shows its move button, "移动模板到" lists the user's other
// categories, one is picked and "确定"; the templates page made anew after
// a fresh login shows the card under the target, no longer under the
// source, with its name, and the service keeps the template whole there.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cxmmbitemswidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <apps/templates/cydxmmbwidget.h>
#include <support/testregistry.h>

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace formsteps;

namespace {

const QString kTemplates = QStringLiteral("projectTemplate");
constexpr qint64 kResearch = 7100004; // 产品研发
constexpr qint64 kMarketing = 7100005; // 市场推广
constexpr qint64 kService = 7100006; // 客户服务
constexpr qint64 kFavourites = 7100003; // 我的常用
// A template of the class's own, named as a person might name it.
constexpr qint64 kNamedTemplate = 7200901;
const QString kNamedTitle = QStringLiteral("\uFEFF🚀<b>发布</b>模板");

} // namespace

class TestTemplateMoveForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;
    std::unique_ptr<CXmmbPage> m_page;

    // The templates page made anew after a fresh login, the category's cards shown.
    bool openCategory(qint64 category)
    {
        closePopups();
        m_page.reset();
        if (!m_live.login())
            return false;
        m_page = std::make_unique<CXmmbPage>();
        m_page->resize(1100, 700);
        m_page->show();
        m_page->showPage(0);
        return showCategory(category);
    }
    bool showCategory(qint64 category)
    {
        CXmmbTypeListWidget *list = m_page->categoryList();
        if (!QTest::qWaitFor([list, category] { return list->rowItem(category) != nullptr; }, 10000))
            return false;
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->rowItem(category)).center());
        CXmmbItemsWidget *grid = m_page->grid();
        return QTest::qWaitFor([grid, category] { return grid->currentCategory() == category; }, 10000)
            && m_live.settle();
    }
    CXmmbItem *card(qint64 templateId) const
    {
        for (CXmmbItem *each : m_page->grid()->cards()) {
            if (!each->isCreateCard() && each->templateId() == templateId)
                return each;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_live.start());
        QVariantMap named = m_live.store().row(kTemplates, 7200008);
        QVERIFY(!named.isEmpty());
        named.insert(QStringLiteral("id"), kNamedTemplate);
        named.insert(QStringLiteral("name"), kNamedTitle);
        QVERIFY(m_live.store().putRow(kTemplates, named));
    }
    void cleanup() { closePopups(); }
    void cleanupTestCase() { m_page.reset(); }

    void aMovedTemplateComesBackUnderTheTargetAlone_data()
    {
        QTest::addColumn<qint64>("templateId");
        QTest::addColumn<qint64>("from");
        QTest::addColumn<qint64>("to");
        QTest::newRow("需求分析与评审, 产品研发 to 市场推广") << qint64(7200006) << kResearch << kMarketing;
        QTest::newRow("a name with a byte-order mark, emoji and markup, 产品研发 to 我的常用")
            << kNamedTemplate << kResearch << kFavourites;
        QTest::newRow("moved on, 我的常用 to 客户服务") << kNamedTemplate << kFavourites << kService;
    }
    void aMovedTemplateComesBackUnderTheTargetAlone()
    {
        QFETCH(qint64, templateId);
        QFETCH(qint64, from);
        QFETCH(qint64, to);
        QVariantMap stored = m_live.store().row(kTemplates, templateId);
        QCOMPARE(stored.value(QStringLiteral("classId")).toLongLong(), from);
        const QString name = stored.value(QStringLiteral("name")).toString();

        QVERIFY(openCategory(from));
        QTRY_VERIFY(card(templateId));
        CXmmbItem *shown = card(templateId);
        QCOMPARE(shown->templateName(), name);
        // The pointer over the card shows its move button.
        QVERIFY(!shown->moveButton()->isVisibleTo(shown));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(shown, &enter);
        QVERIFY(shown->moveButton()->isVisibleTo(shown));
        QTest::mouseClick(shown->moveButton(), Qt::LeftButton);
        auto *dialog = waitForPopup<CYdxmmbWidget>();
        QVERIFY(dialog);
        QComboBox *box = dialog->categoryBox();
        QTRY_VERIFY(box->count() > 0);
        // The user's other categories only.
        QCOMPARE(box->findData(from), -1);
        const int index = box->findData(to);
        QVERIFY(index >= 0);
        box->setCurrentIndex(index);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        QVERIFY(waitClosed(dialog));
        QVERIFY(m_live.settle());
        // The source's cards no longer show it.
        QTRY_VERIFY(!card(templateId));

        // The service: the template in the target, every other field as it was.
        stored.insert(QStringLiteral("classId"), to);
        QCOMPARE(m_live.store().row(kTemplates, templateId), stored);

        QVERIFY(openCategory(to));
        QTRY_VERIFY(card(templateId));
        QCOMPARE(card(templateId)->templateName(), name);
        QVERIFY(showCategory(from));
        QVERIFY(!card(templateId));
    }
};

ORV_TEST_CLASS(TestTemplateMoveForms, "net,form");
#include "tst_templatemoveforms.moc"
