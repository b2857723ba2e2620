// The project-template category form against the real local service: a name
// typed into 添加类目 comes back in the category list as typed, and one typed
// into 修改类目名 replaces it there, in a page opened anew.
#include <support/live/formsteps.h>
#include <support/live/liveservice.h>

#include <apps/templates/cxjmbtypewidget.h>
#include <apps/templates/cxmmbpage.h>
#include <apps/templates/cxmmbtypelistwidget.h>
#include <support/testregistry.h>

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

class TestTemplateForms : public QObject
{
    Q_OBJECT
    livetest::LiveService m_live;

    // The user's own categories as the templates page shows them.
    std::unique_ptr<CXmmbPage> openPage()
    {
        auto page = std::make_unique<CXmmbPage>();
        page->resize(1000, 640);
        page->show();
        page->showPage(0);
        if (!QTest::qWaitForWindowExposed(page.get()) || !m_live.settle())
            return nullptr;
        return page;
    }

    // A row's whole name (a long one is drawn cut to its row).
    static QString nameOf(CXmmbTypeListWidget *list, qint64 id)
    {
        return list->rowItem(id) ? list->rowItem(id)->text() : QString();
    }

    static qint64 shownIdOf(CXmmbTypeListWidget *list, const QString &name, const QList<qint64> &ids)
    {
        for (qint64 id : ids)
            if (nameOf(list, id) == name)
                return id;
        return 0;
    }

    // The ids of the categories the service keeps for the user.
    QList<qint64> storedIds()
    {
        QList<qint64> ids;
        for (const QVariantMap &row : m_live.store().rows(QStringLiteral("projectTemplateClass")))
            ids << row.value(QStringLiteral("id")).toLongLong();
        return ids;
    }

    // Types into the form as a person does and confirms with the form's 确定.
    void fillAndConfirm(CXjmbTypeWidget &form, const QString &name)
    {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        formsteps::typeInto(form.nameEdit(), name);
        QVERIFY(form.okButton()->isEnabled());
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        QVERIFY(m_live.settle());
    }

private slots:
    void initTestCase() { QVERIFY(m_live.start()); }

    void aTypedNameComesBackAndARenameReplacesIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("Chinese") << QStringLiteral("产品研发模板") << QStringLiteral("市场推广模板");
        QTest::newRow("emoji and markup") << QStringLiteral("🚀<b>x</b>类目") << QStringLiteral("a&amp;b 🎉");
        QTest::newRow("thirty characters")
            << QString(30, QChar(0x7814)) << QStringLiteral("\ufeff带BOM的名字");
    }

    void aTypedNameComesBackAndARenameReplacesIt()
    {
        QFETCH(QString, name);
        QFETCH(QString, renamed);
        {
            auto page = openPage();
            QVERIFY(page);
            CXjmbTypeWidget form;
            fillAndConfirm(form, name);
            if (QTest::currentTestFailed())
                return;
        }
        auto page = openPage();
        QVERIFY(page);
        CXmmbTypeListWidget *list = page->categoryList();
        qint64 id = 0;
        QTRY_VERIFY_WITH_TIMEOUT((id = shownIdOf(list, name, storedIds())) != 0, 10000);

        {
            CXjmbTypeWidget form;
            form.setCategoryId(id);
            form.setCategoryName(nameOf(list, id));
            fillAndConfirm(form, renamed);
            if (QTest::currentTestFailed())
                return;
        }
        page = openPage();
        QVERIFY(page);
        list = page->categoryList();
        QTRY_COMPARE_WITH_TIMEOUT(nameOf(list, id), renamed, 10000);
        QCOMPARE(shownIdOf(list, name, storedIds()), qint64(0));
    }
};

ORV_TEST_CLASS(TestTemplateForms, "net,form");
#include "tst_templateforms.moc"
