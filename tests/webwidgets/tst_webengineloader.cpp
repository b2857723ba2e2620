// The web engine plugin as the program loads it: not at all until a page
// asks, and a page whose engine cannot be loaded (missing, not a library,
// not the plugin, its helper program missing) shows an error in its place and
// keeps its text, while the rest of the program goes on; a later page loads
// it once it is there.
#include <support/testregistry.h>
#include <webwidgets/ctexteditor.h>
#include <webwidgets/iwebengine.h>
#include <webwidgets/webengineloader.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Whether a library of the web engine is mapped into this process.
bool engineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return true;
    return maps.readAll().contains("libQt5WebEngine");
}

} // namespace

class TestWebEngineLoader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // This executable links no web engine: only the plugin brings it.
        QVERIFY(!engineMapped());
        QVERIFY(!webengine::isLoaded());
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir::setCurrent(QCoreApplication::applicationDirPath()));
    }
    void cleanupTestCase() { webengine::setPluginPath(QString()); }

    void editorWithoutTheEngineShowsAnError_data()
    {
        QTest::addColumn<QString>("plugin");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("liborvwebengine.so")) << "missing";
        QTest::newRow("not a library") << m_dir.filePath(QStringLiteral("text.so")) << "cannot load";
        QTest::newRow("not the plugin")
            << QCoreApplication::applicationDirPath() + QStringLiteral("/libSelvane.so") << "cannot load";
    }
    void editorWithoutTheEngineShowsAnError()
    {
        QFETCH(QString, plugin);
        QFETCH(QString, error);
        QFile text(m_dir.filePath(QStringLiteral("text.so")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a library\n");
        text.close();
        webengine::setPluginPath(plugin);

        CTextEditor editor;
        editor.resize(400, 200);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(!webengine::isLoaded());
        QVERIFY2(webengine::loadError().contains(error), qPrintable(webengine::loadError()));
        QVERIFY(webengine::loadError().contains(plugin));
        QVERIFY(!editor.view());
        QVERIFY(!editor.errorText().isEmpty());
        auto *label = editor.findChild<QLabel *>(QStringLiteral("labelWebError"));
        QVERIFY(label && label->isVisible());

        // Nothing to load, nothing to wait for: the text given is the text read.
        QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
        editor.loadEditorPage(false);
        editor.setHtml(QStringLiteral("<p>任务描述</p>"));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(editor.html(), QStringLiteral("<p>任务描述</p>"));
        QVERIFY(clock.elapsed() < editor.htmlTimeoutMs());
        QCOMPARE(init.count(), 0);
        QVERIFY(!engineMapped());
    }

    // The engine ends the whole process when its helper program is missing
    // at the first view: the plugin says so instead, and the page shows it.
    void missingHelperProgramLeavesTheProcessUp()
    {
        webengine::setPluginPath(QString());
        qputenv("QTWEBENGINEPROCESS_PATH",
            QFile::encodeName(m_dir.filePath(QStringLiteral("QtWebEngineProcess"))));
        CTextEditor editor;
        editor.show();
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        QVERIFY(!editor.view());
        QVERIFY(!webengine::isLoaded());
        QVERIFY2(webengine::loadError().contains(QStringLiteral("QtWebEngineProcess")),
            qPrintable(webengine::loadError()));
        QVERIFY(!editor.errorText().isEmpty());
        editor.setHtml(QStringLiteral("<p>留着</p>"));
        QCOMPARE(editor.html(), QStringLiteral("<p>留着</p>"));
    }

    // Last: once the plugin is where it belongs, the next page loads it.
    void aLaterPageLoadsTheEngine()
    {
        webengine::setPluginPath(m_dir.filePath(QStringLiteral("missing.so")));
        QVERIFY(!webengine::kit());
        webengine::setPluginPath(QString());
        CTextEditor editor;
        editor.show();
        QVERIFY2(editor.view(), qPrintable(webengine::loadError()));
        QVERIFY(webengine::isLoaded());
        QVERIFY(engineMapped());
        QSignalSpy init(&editor, &CTextEditor::signal_initFinished);
        editor.loadEditorPage(false);
        QVERIFY(init.wait(20000));
        QVERIFY(editor.errorText().isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

ORV_TEST_CLASS(TestWebEngineLoader);
#include "tst_webengineloader.moc"
