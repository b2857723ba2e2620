// The download list over the test's filesdb.db, the real download worker and
// the loopback service: the empty notice, rows grouped and ordered by state,
// a state-2 report moving a row to the end of the finished group, a record
// stored again replacing its row, percent and speed from the progress
// reports (kept when no time passed or the total is unknown), deleting and
// clearing (a transfer aborted only for a running row, files on disk kept),
// a restart by "arcIds" or "fileId", showing a finished file or forgetting a
// missing one, and row widgets only for the rows in view.
#include <core/cdownloadfiledb.h>
#include <core/cdownloadparamdb.h>
#include <core/cwebservice.h>
#include <data/documents/cdownloader.h>
#include <documents/assistant/cdownloadfileitemwidget.h>
#include <documents/assistant/cdownloadparentitemwidget.h>
#include <documents/assistant/cdownloadwidget.h>
#include <documents/assistant/cfileassistantwindow.h>
#include <support/queuedspy.h>
#include <support/screenshots.h>
#include <support/service/servicefixture.h>
#include <support/testregistry.h>
#include <widgets/ctools.h>
#include <widgets/dialogs/ctippopwidget.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace servicetest;
using orvtest::Answer;

namespace {

// A download asked for by document ids goes to the batch route, one asked for by a stored file id
// to the other; restartSendsTheStoredIds() checks both.
const QString kBatchPath = QStringLiteral("/tc/spaceService/downloadFileBatch");
const QString kFilePath = QStringLiteral("/tc/spaceService/downloadFile");

// A stored record with fixed size and time, so expected texts can be written out. The states used
// here are 0 running, 1 waiting, 2 finished and 3 failed. The path points into the temp directory
// but no file is made there, so tests that need a real one replace strFilePath.
DownloadFileInfo record(const QString &key, int state, const QString &name = QString())
{
    DownloadFileInfo info;
    info.strKey = key;
    info.strFileName = name.isEmpty() ? key + QStringLiteral(".docx") : name;
    info.strFilePath = QDir::temp().filePath(info.strFileName);
    info.lFileSize = 2 * 1024 * 1024;
    info.iFileType = 2;
    info.iFileState = state;
    info.strDateTime = QStringLiteral("2026-12-17 09:30:00");
    return info;
}

// Loads all rows into a list of its own before removing any, so the deletions do not disturb the
// reading.
void clearDownloads()
{
    QList<DownloadFileInfo> rows;
    CDownLoadFileDB::instance()->loadAll(rows);
    for (const DownloadFileInfo &row : rows)
        CDownLoadFileDB::instance()->removeItem(row.strKey);
}

// Finds a label by object name; a name the row does not have gives null, which callers use without
// checking.
QLabel *label(QWidget *row, const char *name)
{
    return row->findChild<QLabel *>(QLatin1String(name));
}

} // namespace

// Most cases store records first and then build the list, or change the database while the list is
// open and look at the rows at once. Time comes from m_now and the folder opener is replaced, so
// neither a real clock nor a file manager takes part.
class TestDownloadWidget : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Routes without a script answer with a failure envelope, which gives
        // restartSendsTheStoredIds() its failed first attempt.
        QVERIFY(m_service.start(Unscripted::FailedEnvelope));
        QVERIFY(m_dir.isValid());
        // The returned pointer is not needed; the call makes sure the loader exists before any
        // list is built.
        CDownLoader::instance();
        clearDownloads();
        m_now = 0;
        // The replacement is set for the class as a whole and captures this test object, which is
        // why cleanup() takes it out again.
        CDownloadFileItemWidget::setShowInFolder([this](const QString &path) { m_shown << path; });
        m_shown.clear();
    }

    // The order matters: the list goes first so it no longer reacts, then transfers are left to
    // end, and the records are removed last, when no worker should still be reporting on them.
    void cleanup()
    {
        m_list.reset();
        QTRY_COMPARE(CDownLoader::instance()->pendingCount(), 0);
        CDownloadFileItemWidget::setShowInFolder({});
        clearDownloads();
    }

    // The list follows the database while it is open: a stored record replaces the notice with a
    // row at once, and deleting the last row brings the notice back and removes the record too.
    void emptyTableShowsTheNotice()
    {
        makeList();
        QVERIFY(m_list->isEmptyPageShown());
        QVERIFY(CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("k1"), 1)).type()
            == QSqlError::NoError);
        QVERIFY(!m_list->isEmptyPageShown());
        QCOMPARE(m_list->header(0)->title(), QStringLiteral("进行中(1)"));
        m_list->onDelItem(QStringLiteral("k1"));
        QVERIFY(m_list->isEmptyPageShown());
        DownloadFileInfo gone;
        QVERIFY(!CDownLoadFileDB::instance()->item(QStringLiteral("k1"), gone));
    }

    // The records are stored in mixed order. Group 0 takes the unfinished ones sorted as running,
    // waiting, failed; group 1 takes the finished ones in the order they were stored.
    void rowsAreGroupedAndOrderedByState()
    {
        for (const auto &row : {qMakePair(QStringLiteral("failed"), 3),
                 qMakePair(QStringLiteral("done-a"), 2), qMakePair(QStringLiteral("running"), 0),
                 qMakePair(QStringLiteral("waiting"), 1), qMakePair(QStringLiteral("done-b"), 2)})
            CDownLoadFileDB::instance()->saveItem(record(row.first, row.second));
        makeList();
        QCOMPARE(m_list->keys(0), (QStringList {"running", "waiting", "failed"}));
        QCOMPARE(m_list->keys(1), (QStringList {"done-a", "done-b"}));
        QCOMPARE(m_list->header(0)->title(), QStringLiteral("进行中(3)"));
        QCOMPARE(m_list->header(1)->title(), QStringLiteral("已完成(2)"));

        // The running row fails: behind the waiting one.
        CDownLoadFileDB::instance()->updateState(QStringLiteral("running"), DownloadState_Failed);
        // The newly failed row goes ahead of the one that had failed before, so it lands between
        // the waiting and the older failed row.
        QCOMPARE(m_list->keys(0), (QStringList {"waiting", "running", "failed"}));
        // The waiting row finishes: at the end of the finished group.
        CDownLoadFileDB::instance()->updateState(QStringLiteral("waiting"), DownloadState_Done);
        QCOMPARE(m_list->keys(0), (QStringList {"running", "failed"}));
        QCOMPARE(m_list->keys(1), (QStringList {"done-a", "done-b", "waiting"}));
        // A report for a key without a row changes nothing.
        CDownLoadFileDB::instance()->updateState(QStringLiteral("nobody"), DownloadState_Failed);
        // Two unfinished and three finished rows: the unknown key added none and removed none.
        QCOMPARE(m_list->keys(0).size() + m_list->keys(1).size(), 5);
    }

    void finishedRowShowsItsTimeAndFolderButton()
    {
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("k1"), 0));
        makeList();
        CDownLoadFileDB::instance()->updateState(QStringLiteral("k1"), DownloadState_Done);
        QWidget *row = rowOf(QStringLiteral("k1"));
        QVERIFY(row);
        QCOMPARE(label(row, "label_downloadStatus")->text(), QStringLiteral("下载成功"));
        QCOMPARE(label(row, "label_speeTime")->text(), QStringLiteral("2026-12-17 09:30:00"));
        // isHidden() reports whether the button itself was hidden, regardless of whether the
        // window around it is on the screen.
        QVERIFY(!row->findChild<QPushButton *>(QStringLiteral("openBtn"))->isHidden());
        QVERIFY(row->findChild<QPushButton *>(QStringLiteral("reloadBtn"))->isHidden());
    }

    // In the file assistant, as wide as it opens, every button a row shows
    // (show in folder, restart, delete) lies whole inside the list.
    void rowButtonsLieWholeInsideTheAssistantsList()
    {
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("running"), DownloadState_Downloading));
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("failed"), DownloadState_Failed));
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("done"), DownloadState_Done,
            QStringLiteral("需求说明书（第二稿，含评审意见与附录，供全体成员阅读）.docx")));
        CFileAssistantWindow window;
        // The width is the point of this test, since a long file name could push the buttons past
        // the right edge.
        window.resize(450, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *viewport = window.downloadList()->tree()->viewport();
        for (const QString &key :
            {QStringLiteral("running"), QStringLiteral("failed"), QStringLiteral("done")}) {
            // Row widgets are made as rows come into view, so the lookup waits up to five seconds
            // and gives null on a timeout, which the next check reports with the key.
            QWidget *row
                = QTest::qWaitFor([&] { return window.downloadList()->rowWidget(key) != nullptr; }, 5000)
                ? window.downloadList()->rowWidget(key)
                : nullptr;
            QVERIFY2(row, qPrintable(key));
            int shown = 0;
            for (const char *name : {"openBtn", "reloadBtn", "delBtn"}) {
                auto *button = row->findChild<QPushButton *>(QLatin1String(name));
                // Asks whether the button would show if the row did, so buttons hidden for this
                // state are passed over and not measured.
                if (!button->isVisibleTo(row))
                    continue;
                ++shown;
                // The button's rectangle is converted to viewport coordinates before the
                // comparison, and polled because the layout may still be settling.
                QTRY_VERIFY2(
                    viewport->rect().contains(QRect(button->mapTo(viewport, QPoint(0, 0)), button->size())),
                    qPrintable(key + QLatin1Char(' ') + QLatin1String(name)));
            }
            // A running row offers delete alone. A failed one adds restart and a finished one adds
            // show in folder, which makes two.
            QCOMPARE(shown, key == QLatin1String("running") ? 1 : 2);
        }
    }

    // The key identifies a row, so saving it again with another state and name must leave one row
    // and not two.
    void storedAgainReplacesTheRow()
    {
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("k1"), 3));
        makeList();
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("k1"), 1, QStringLiteral("新名字.docx")));
        QCOMPARE(m_list->keys(0), QStringList {"k1"});
        QCOMPARE(
            label(rowOf(QStringLiteral("k1")), "label_fileName")->toolTip(), QStringLiteral("新名字.docx"));
    }

    // Feeds progress reports by hand with a controlled clock. The row's figures change only on a
    // report for its own key that has both elapsed time and a known total.
    void progressShowsPercentAndSpeed()
    {
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("k1"), 0));
        makeList();
        QWidget *row = rowOf(QStringLiteral("k1"));
        QLabel *speed = label(row, "label_speeTime");
        m_list->onSpeedDisplay(QStringLiteral("k1"), 1024, 4096);
        QCOMPARE(speed->text(), QString()); // the first report only starts the clock
        m_now = 500;
        // A report for another key comes first, to show that it leaves this row alone.
        m_list->onSpeedDisplay(QStringLiteral("other"), 4096, 4096);
        // 2048 of 4096 bytes is 50.00%, and 2048 bytes in 500 ms is 4096 bytes a second, or
        // 4.00KB/S. Counting from the first report's 1024 bytes would have given 2.00KB/S.
        m_list->onSpeedDisplay(QStringLiteral("k1"), 2048, 4096);
        // Everything since the start over the first half second.
        QCOMPARE(speed->text(), QStringLiteral("50.00% ( 4.00KB/S )"));
        // The total from the report replaces the 2 MB size stored with the record.
        QCOMPARE(label(row, "labelFileSize")->text(), QStringLiteral("4.00KB"));
        auto *widget = static_cast<CDownloadFileItemWidget *>(row);
        QCOMPARE(widget->progress(), 0.5);
        // No time passed, or no total: the last speed and percent stay.
        m_list->onSpeedDisplay(QStringLiteral("k1"), 3072, 4096);
        // Time has now moved on, so the next report is ignored for its total of 0 alone, which
        // could not give a percentage.
        m_now = 1000;
        m_list->onSpeedDisplay(QStringLiteral("k1"), 3072, 0);
        QCOMPARE(speed->text(), QStringLiteral("50.00% ( 4.00KB/S )"));
        // All arrived: the row shows it finished, with its time.
        m_now = 2000;
        m_list->onSpeedDisplay(QStringLiteral("k1"), 4096, 4096);
        QCOMPARE(label(row, "label_downloadStatus")->text(), QStringLiteral("下载成功"));
        QCOMPARE(speed->text(), QStringLiteral("2026-12-17 09:30:00"));
    }

    // The row is deleted while its transfer is still under way, and the loader must then report an
    // unsuccessful end and leave no file at the target.
    void deleteAbortsOnlyARunningTransfer()
    {
        // A download that stays running until the test is done with it.
        m_service.server.route("POST", kFilePath, [](const orvtest::RecordedRequest &) {
            // The answer arrives in four pieces with long gaps, so the transfer cannot finish
            // before the delete button is clicked.
            return Answer::chunks({"a", "b", "c", "d"}, 2000);
        });
        makeList();
        const QString target = m_dir.filePath(QStringLiteral("合同.pdf"));
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        FileDownload request;
        request.fileId = 77;
        request.path = target;
        request.fileType = 5;
        CDownLoader::instance()->downloadFile(request);
        // No record was stored by hand: the loader enters the download itself, under a key the
        // test has to read back from the list.
        QCOMPARE(m_list->keys(0).size(), 1);
        const QString key = m_list->keys(0).first();
        // Column 0 of the tree item holds the state as text, and "0" means the transfer has really
        // started and is no longer waiting.
        QTRY_COMPARE(m_list->itemOfKey(key)->text(0), QStringLiteral("0"));
        m_service.requestsTo(kFilePath);
        QWidget *row = rowOf(key);
        QPointer<QWidget> guard(row);
        row->findChild<QPushButton *>(QStringLiteral("delBtn"))->click();
        // The row must outlive the click, because its button's signal is still being delivered;
        // deleting it there would destroy the sender during its own call.
        QVERIFY(guard); // not deleted inside its own handler
        QVERIFY(m_list->keys(0).isEmpty());
        QVERIFY(complete.wait(5000));
        // The first argument of the completion signal tells success, so false marks the aborted
        // transfer.
        QCOMPARE(complete.first().first().toBool(), false);
        QVERIFY(!QFile::exists(target));
    }

    // Clearing works on one group at a time: the finished group loses its rows and records while
    // the failed row stays, and the file on disk is not touched.
    void clearingFinishedKeepsFilesAndAbortsNothing()
    {
        const QString file = m_dir.filePath(QStringLiteral("报告.docx"));
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement.
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        DownloadFileInfo done = record(QStringLiteral("done"), 2);
        done.strFilePath = file;
        CDownLoadFileDB::instance()->saveItem(done);
        CDownLoadFileDB::instance()->saveItem(record(QStringLiteral("failed"), 3));
        makeList();
        m_list->header(1)->findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
        QVERIFY(m_list->keys(1).isEmpty());
        QCOMPARE(m_list->keys(0), QStringList {"failed"});
        QVERIFY(QFile::exists(file));
        DownloadFileInfo gone;
        QVERIFY(!CDownLoadFileDB::instance()->item(QStringLiteral("done"), gone));
        // With the other group cleared as well, no rows are left and the notice appears.
        m_list->header(0)->findChild<QPushButton *>(QStringLiteral("clearButton"))->click();
        QVERIFY(m_list->isEmptyPageShown());
    }

    // The last column is the text expected in the request header; several document ids are joined
    // with commas for the comparison.
    void restartSendsTheStoredIds_data()
    {
        QTest::addColumn<bool>("byArcIds");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("value");
        QTest::newRow("documents") << true << kBatchPath << "arcIds"
                                   << "501,502";
        QTest::newRow("stored file") << false << kFilePath << "fileId"
                                     << "88";
    }

    // Lets a download fail, then restarts it from its row. The click passes no ids, so those in
    // the second request must come from what was stored with the record.
    void restartSendsTheStoredIds()
    {
        QFETCH(bool, byArcIds);
        QFETCH(QString, path);
        QFETCH(QString, header);
        QFETCH(QString, value);
        makeList();
        // The first attempt fails (the service's error envelope).
        const QString target = m_dir.filePath(QStringLiteral("资料.zip"));
        FileDownload request;
        // A request carries either document ids or a file id, and this choice decides the route it
        // takes.
        if (byArcIds)
            request.arcIds = {501, 502};
        else
            request.fileId = 88;
        request.path = target;
        request.fileType = 11;
        request.fileSize = 10;
        CDownLoader::instance()->downloadFile(request);
        const QString key = m_list->keys(0).first();
        // State 3, failed, must be reached first, because that is the state in which the row
        // offers the restart button.
        QTRY_COMPARE(m_list->itemOfKey(key)->text(0), QStringLiteral("3"));
        QWidget *row = rowOf(key);
        auto *reload = row->findChild<QPushButton *>(QStringLiteral("reloadBtn"));
        QVERIFY(!reload->isHidden());

        // From now on the route succeeds; its ten bytes match the fileSize of 10 given in the
        // request.
        m_service.server.route(
            "POST", path, [](const orvtest::RecordedRequest &) { return Answer::raw("0123456789"); });
        reload->click();
        // The service has two requests by now: index 0 is the failed attempt and index 1 the
        // restart.
        const auto requests = m_service.requestsTo(path, 2);
        QCOMPARE(headerTexts(requests.at(1), header.toLatin1().constData()).join(QLatin1Char(',')), value);
        // The same key turns up in the finished group, so a restart carries on with its row
        // instead of adding another.
        QTRY_COMPARE(m_list->keys(1), QStringList {key});
        QCOMPARE(m_list->keys(0), QStringList());
    }

    // The button looks at the disk when it is clicked. A file that exists is passed on by absolute
    // path; a missing one gives a tip and loses its database record.
    void openShowsTheFileOrForgetsAMissingOne()
    {
        const QString file = m_dir.filePath(QStringLiteral("方案.pptx"));
        QVERIFY(QFile(file).open(QIODevice::WriteOnly));
        DownloadFileInfo there = record(QStringLiteral("there"), 2);
        there.strFilePath = file;
        DownloadFileInfo missing = record(QStringLiteral("missing"), 2);
        missing.strFilePath = m_dir.filePath(QStringLiteral("已删除.pptx"));
        CDownLoadFileDB::instance()->saveItem(there);
        CDownLoadFileDB::instance()->saveItem(missing);
        makeList();
        rowOf(QStringLiteral("there"))->findChild<QPushButton *>(QStringLiteral("openBtn"))->click();
        QCOMPARE(m_shown, QStringList {QFileInfo(file).absoluteFilePath()});

        rowOf(QStringLiteral("missing"))->findChild<QPushButton *>(QStringLiteral("openBtn"))->click();
        // Still 1, so the replaced folder opener was not called for the missing file.
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(CTools::currentTip());
        QCOMPARE(CTools::currentTip()->text(), QStringLiteral("文件不存在"));
        DownloadFileInfo gone;
        QVERIFY(!CDownLoadFileDB::instance()->item(QStringLiteral("missing"), gone));
        QCOMPARE(m_list->keys(1).size(), 2); // the row stays until deleted
    }

    // The row widgets are the list's own, placed over the tree's rows: they
    // sit where the tree puts an item widget, and a scroll gives the rows
    // coming into view theirs before the tree paints (no turn of the loop).
    void rowsSitWhereTheTreePutsItemWidgetsAndFollowAScrollAtOnce()
    {
        // Built without makeList(), so that all rows are in place before the list is first shown.
        m_list = std::make_unique<CDownloadWidget>(nullptr, [this] { return m_now; });
        // i % 4 spreads the rows evenly over the states: 300 go to the unfinished group and 100 to
        // the finished one. Zero-padding keeps the keys equally long.
        for (int i = 0; i < 400; ++i)
            m_list->onAddDownLoadItem(record(QStringLiteral("key%1").arg(i, 3, 10, QLatin1Char('0')), i % 4));
        m_list->resize(450, 600);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        QTRY_VERIFY(m_list->rowWidgetCount() > 0);
        QTreeWidget *tree = m_list->tree();
        QScrollBar *bar = tree->verticalScrollBar();
        const QStringList keys = m_list->keys(0) + m_list->keys(1);
        // Jumps to the middle, the end, the top and a third of the way, so that widgets made for
        // one part are needed again for rows of quite another.
        for (const int value : {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3}) {
            bar->setValue(value);
            int shown = 0;
            for (const QString &key : keys) {
                // visualItemRect() is in viewport coordinates, so rows outside the visible area
                // can be recognised and skipped.
                const QRect place = tree->visualItemRect(m_list->itemOfKey(key));
                if (!place.intersects(tree->viewport()->rect()))
                    continue;
                auto *row = m_list->rowWidget(key);
                // Deliberately not polled: the widget has to be there as soon as setValue() has
                // returned.
                QVERIFY2(row, qPrintable(key));
                // A reused widget must have been filled with the record of the row it now covers.
                QCOMPARE(row->info().strKey, key);
                // A kept row refilled for a row of another state takes its
                // status colour: red for a failed download only.
                QCOMPARE(
                    label(row, "label_downloadStatus")->styleSheet().contains(QStringLiteral("255, 0, 0")),
                    row->info().iFileState == DownloadState_Failed);
                QVERIFY(row->isVisible());
                QVERIFY(place.contains(row->geometry().center()));
                ++shown;
            }
            // Guards the loop above, which would pass without checking anything if no row were
            // found in view.
            QVERIFY(shown >= 8);
            // The number of widgets stays tied to the height of the view: fewer than 30 serve 400
            // rows.
            QVERIFY2(m_list->rowWidgetCount() < 30, qPrintable(QString::number(m_list->rowWidgetCount())));
        }
        // Where the tree would put an item widget of the same kind.
        const QString key = m_list->keys(0).at(m_list->keys(0).size() / 3);
        tree->scrollToItem(m_list->itemOfKey(key), QAbstractItemView::PositionAtCenter);
        QTRY_VERIFY(m_list->rowWidget(key));
        // The tree places this widget itself, which gives the reference position for the list's
        // own row. setItemWidget() hands it to the tree, so it is not deleted here, just removed
        // again at the end.
        auto *probe = new CDownloadFileItemWidget;
        tree->setItemWidget(m_list->itemOfKey(key), 0, probe);
        QTRY_COMPARE(m_list->rowWidget(key)->geometry(), probe->geometry());
        tree->removeItemWidget(m_list->itemOfKey(key), 0);
    }

    // With 10000 rows a widget for each would be far too slow and heavy, so their number must stay
    // under 60 while the keys still account for every record.
    void tenThousandRecordsMakeWidgetsOnlyInView()
    {
        m_list = std::make_unique<CDownloadWidget>(nullptr, [this] { return m_now; });
        for (int i = 0; i < 10000; ++i)
            m_list->onAddDownLoadItem(record(QStringLiteral("key%1").arg(i, 5, 10, QLatin1Char('0')), i % 4));
        m_list->resize(450, 600);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
        QTRY_VERIFY(m_list->rowWidgetCount() > 0);
        QVERIFY2(m_list->rowWidgetCount() < 60, qPrintable(QString::number(m_list->rowWidgetCount())));
        QCOMPARE(m_list->keys(0).size() + m_list->keys(1).size(), 10000);
    }

    // Shows one running, one waiting, one failed and two finished rows with different file types
    // in a single picture.
    void screenshot()
    {
        const QList<QPair<QString, int>> rows {{QStringLiteral("2026年第四季度销售数据汇总表.xlsx"), 0},
            {QStringLiteral("产品需求说明书 v3.2.docx"), 1}, {QStringLiteral("客户合同扫描件.pdf"), 3},
            {QStringLiteral("项目周报（12月第二周）.docx"), 2}, {QStringLiteral("UI 设计稿.zip"), 2}};
        int i = 0;
        for (const auto &row : rows) {
            DownloadFileInfo info = record(QStringLiteral("shot%1").arg(i++), row.second, row.first);
            info.iFileType = row.first.endsWith(QLatin1String(".xlsx")) ? 3
                : row.first.endsWith(QLatin1String(".pdf"))             ? 5
                : row.first.endsWith(QLatin1String(".zip"))             ? 11
                                                                        : 2;
            CDownLoadFileDB::instance()->saveItem(info);
        }
        makeList();
        // The first report starts the clock at 0. The second, one second later, gives 700000 of
        // 1200000 bytes, so the picture shows 58.33% and a speed of 700000 bytes a second.
        m_list->onSpeedDisplay(QStringLiteral("shot0"), 300000, 1200000);
        m_now = 1000;
        m_list->onSpeedDisplay(QStringLiteral("shot0"), 700000, 1200000);
        m_list->resize(450, 420);
        // Waits for the last row, since the smaller size just set may change which rows have
        // widgets.
        QTRY_VERIFY(rowOf(QStringLiteral("shot4")));
        QLabel *speed = label(rowOf(QStringLiteral("shot0")), "label_speeTime");
        QTRY_VERIFY(speed->width() >= speed->sizeHint().width()); // laid out for its new text
        QVERIFY(orvtest::saveWindowShot(m_list.get(), QStringLiteral("file_assistant_download_list")));
    }

private:
    // Builds and shows a new list, dropping any earlier one. Records saved before this call are
    // loaded by the list; later changes reach it while it is open. The lambda reads m_now at each
    // call, so a test moves time on by assigning to it.
    void makeList()
    {
        m_list = std::make_unique<CDownloadWidget>(nullptr, [this] { return m_now; });
        m_list->resize(450, 600);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    }

    // The row widget of a key once the list has made it (rows in view).
    QWidget *rowOf(const QString &key)
    {
        // Gives null after five seconds without a widget, for instance when the key has no row or
        // its row is out of view.
        return QTest::qWaitFor([&] { return m_list->rowWidget(key) != nullptr; }, 5000)
            ? m_list->rowWidget(key)
            : nullptr;
    }

    ServiceFixture m_service;
    QTemporaryDir m_dir;
    std::unique_ptr<CDownloadWidget> m_list;
    // The list's clock in milliseconds; it stands still unless a test changes it.
    qint64 m_now = 0;
    // Paths handed to the replaced folder opener, in the order of the clicks.
    QStringList m_shown;
};

ORV_TEST_CLASS(TestDownloadWidget, "net");

#include "tst_downloadwidget.moc"
