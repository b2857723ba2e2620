// The label default: a label shows its text as written unless it says
// otherwise, in every program with the widgets (this one included).
#include <support/testregistry.h>
#include <widgets/plaintextlabels.h>

#include <QApplication>
#include <QLabel>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtTest>

class TestPlainTextLabels : public QObject
{
    Q_OBJECT
private slots:
    void labelsShowTextAsWrittenUnlessTheySayOtherwise_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asked"); // -1: nothing asked
        QTest::addColumn<int>("shown");
        QTest::newRow("a name that looks like markup")
            << QStringLiteral("<b>王</b><img src=\"x.png\">") << -1 << int(Qt::PlainText);
        QTest::newRow("plain text") << QStringLiteral("星河智造") << -1 << int(Qt::PlainText);
        QTest::newRow("a label meant for markup") << QStringLiteral("<span style=\"color:red\">*</span> 名称")
                                                  << int(Qt::RichText) << int(Qt::RichText);
        // AutoText is the format a QLabel starts with, so asking for it leaves the label like one
        // that asked for nothing, and it ends up plain. RichText in the row above differs from the
        // starting format and is kept.
        QTest::newRow("a label that asks for Qt's own choice, after it is shown")
            << QStringLiteral("<b>x</b>") << int(Qt::AutoText) << int(Qt::PlainText);
    }
    void labelsShowTextAsWrittenUnlessTheySayOtherwise()
    {
        QFETCH(QString, text);
        QFETCH(int, asked);
        // Nothing in this test installs the default, so it must be in force already; without this
        // check the rows would fail with a less telling message.
        QVERIFY(plaintextlabels::isInstalled());
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(text, &window);
        if (asked >= 0)
            label->setTextFormat(Qt::TextFormat(asked));
        layout->addWidget(label);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTEST(int(label->textFormat()), "shown");
        // A text set later keeps the label's format.
        label->setText(QStringLiteral("<i>新</i>"));
        QTEST(int(label->textFormat()), "shown");
    }

    // Tool tips are the program's own texts, often in markup.
    void toolTipsKeepTheirMarkup()
    {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolTip::showText(window.mapToGlobal(QPoint(10, 10)), QStringLiteral("<b>保存</b>"), &window);
        QLabel *tip = nullptr;
        // The tip's class is private to Qt, so it is looked for by name among the top-level
        // widgets; it derives from QLabel, which lets the cast succeed. QTRY_VERIFY repeats the
        // search until a visible tip is found or the time runs out.
        QTRY_VERIFY([&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (widget->inherits("QTipLabel") && widget->isVisible())
                    tip = qobject_cast<QLabel *>(widget);
            }
            return tip != nullptr;
        }());
        // AutoText passes as well as RichText, since with either Qt draws the text in bold; a
        // plain format would show the tags themselves.
        QVERIFY(tip->textFormat() != Qt::PlainText);
        QToolTip::hideText();
    }
};

ORV_TEST_CLASS(TestPlainTextLabels);
#include "tst_plaintextlabels.moc"
