// The customer import for real through the loopback service's multipart
// parsing: the sheet's bytes in the part "xls", the progress of the current
// upload only, every reply code and what closing asks.
#include "salesfixture.h"

#include <crm/sales/ckhcfsjitemwidget.h>
#include <crm/sales/ckhsjcfwidget.h>
#include <crm/sales/khdrwidget.h>
#include <crm/sales/lists/columnrowdelegate.h>
#include <crm/sales/salesexport.h>
#include <data/business/cxsglmanager.h>
#include <data/documents/documenthelpers.h>
#include <support/screenshots.h>
#include <support/testregistry.h>
#include <widgets/cwidgetmanager.h>
#include <widgets/dialogs/cwarnwidget.h>
#include <widgets/showwidgetbyname.h>

#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

using namespace salestest;

namespace {

// The literal is 20 bytes long and repeated 50 times, which makes 1000 bytes; the given length
// must follow any change to the text. The space after \x04 also ends the hex escape, since a
// letter c there would be read as another digit. writeFile() recognises this size and writes these
// bytes.
const QByteArray kSheetBytes = QByteArray("PK\x03\x04 customer sheet ", 20).repeated(50);

// One customer as the service returns it, with only the name to choose. Fields not listed here
// stay empty in the painted row, which duplicateRowElidesButClipsThePhone() relies on.
QVariantMap rowMap(const QString &name)
{
    return {{"name", name}, {"phone", QStringLiteral("13900001111")}, {"channel", QStringLiteral("展会")},
        {"address", QStringLiteral("苏州市工业园区星湖街328号创意产业园A座12楼")}};
}

} // namespace

// Takes the import dialog from choosing a sheet through the upload to the service's verdict, and
// the check dialog that some verdicts open. The path is chooseFile(), a click on the send button,
// the multipart request, then signal_uploadExcel, after which the dialog closes, fails or shows a
// CKhsjcfWidget whose decision can send the sheet again. Other tests open the check dialog
// directly and feed it answers with setData(), or compare its painted rows with the row widget.
// init() gives each test a fresh dialog and sheet, and cleanup() removes what is left open.
class TestSalesImport : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        QVERIFY(start(m_service));
        QVERIFY(m_folder.isValid());
        // Passing the size of kSheetBytes makes writeFile() store exactly those bytes, so the
        // upload can be compared with them later. The folder is shared by the tests, and opening
        // the file for writing replaces the sheet of the test before.
        m_sheet = writeFile(QStringLiteral("客户.xlsx"), kSheetBytes.size());
        m_dialog = qobject_cast<khdrWidget *>(ShowWidgetByName<khdrWidget>(QStringLiteral("khdrWidget")));
        QVERIFY(m_dialog);
        m_dialog->setCompanyId(kOwned);
    }
    void cleanup()
    {
        // Popups are deleted before the dialog. The loop ends because a deleted popup no longer is
        // the current one, which brings up the next or null.
        while (QWidget *popup = CWidgetManager::instance()->currentPopup())
            delete popup;
        // The pointer is a QPointer: if the dialog is already gone it is null, and the delete does
        // nothing.
        delete m_dialog;
    }

    // The steps as the dialog draws them: the template is a blue link
    // without a button's face, the heading and the hint grey, the step
    // texts dark.
    void theStepsShowALinkAGreyHeadingAndDarkSteps()
    {
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
        const QImage shown = m_dialog->grab().toImage();
        // Counts the pixels of each colour within a widget's area, read from the one image of the
        // whole dialog so that backgrounds drawn by parents are included.
        const auto colours = [&](QWidget *widget) {
            QHash<QRgb, int> counts;
            const QRect area(widget->mapTo(m_dialog.data(), QPoint(0, 0)), widget->size());
            // QRect::bottom() and right() are the last row and column inside the area, hence the
            // inclusive comparisons.
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    ++counts[shown.pixel(x, y) | 0xff000000u];
            return counts;
        };
        // The colour of the face and the one that stands out most from it.
        const auto faceAndInk = [&](QWidget *widget) {
            const QHash<QRgb, int> counts = colours(widget);
            // 0 is not among the counted colours and so has count 0, which lets the first real
            // colour replace it. The most frequent colour wins as the face.
            QRgb face = 0;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (it.value() > counts.value(face))
                    face = it.key();
            // Antialiased edges lie between face and text, so the full text colour is the furthest
            // in grey. On white, 255, the link's #409cf2 has grey 137 and a distance of 118, while
            // #999999 gives 102 and #333333 gives 204. A widget with one colour returns it as
            // both.
            QRgb ink = face;
            for (auto it = counts.cbegin(); it != counts.cend(); ++it)
                if (qAbs(qGray(it.key()) - qGray(face)) > qAbs(qGray(ink) - qGray(face)))
                    ink = it.key();
            return qMakePair(QColor(face), QColor(ink));
        };
        auto *link = m_dialog->findChild<QPushButton *>(QStringLiteral("btn_download"));
        auto *heading = m_dialog->findChild<QLabel *>(QStringLiteral("label_heading"));
        QVERIFY(link && heading);
        const auto linkLook = faceAndInk(link);
        // A white face is what shows that the link is drawn without a button's background.
        QCOMPARE(linkLook.first, QColor(Qt::white));
        QCOMPARE(linkLook.second, QColor(QStringLiteral("#409cf2")));
        QCOMPARE(faceAndInk(heading).second, QColor(QStringLiteral("#999999")));
        auto *hint = m_dialog->findChild<QLabel *>(QStringLiteral("label_hint"));
        QVERIFY(hint);
        QCOMPARE(faceAndInk(hint).second, QColor(QStringLiteral("#999999")));
        for (QLabel *step : m_dialog->findChildren<QLabel *>()) {
            // The step labels are marked by a dynamic property. Labels without it return an
            // invalid variant, which converts to false, and are skipped.
            if (step->property("step").toBool())
                QCOMPARE(faceAndInk(step).second, QColor(QStringLiteral("#333333")));
        }
        QVERIFY(orvtest::saveWindowShot(m_dialog, QStringLiteral("crm_import_steps")));
    }

    void filesFromFiveMegabytesOnAreRefused_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("accepted");
        // The limit is 5 * 1024 * 1024 = 5242880 and is itself refused, so 5242879 is the largest
        // size accepted. The casts are needed because a value's type must match its column.
        QTest::newRow("one byte below") << qint64(5242879) << true;
        QTest::newRow("the limit") << qint64(5242880) << false;
    }
    void filesFromFiveMegabytesOnAreRefused()
    {
        QFETCH(qint64, size);
        QFETCH(bool, accepted);
        QCOMPARE(m_dialog->chooseFile(writeFile(QStringLiteral("big.xlsx"), size)), accepted);
        QCOMPARE(m_dialog->sendButton()->isEnabled(), accepted);
        // isVisibleTo() asks whether the row would show with the dialog, so the check does not
        // depend on the dialog being on screen.
        QCOMPARE(m_dialog->fileRow()->isVisibleTo(m_dialog), accepted);
        // A refusal has to be explained to the user, so a warning must be the current popup.
        if (!accepted)
            QVERIFY(qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup()));
    }

    void replyCodesDecideWhatFollows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("checkTitle"); // empty: no check dialog
        QTest::addColumn<QString>("isCover"); // of the request after the main button
        QTest::addColumn<QString>("status");
        QTest::newRow("imported") << 200 << QString() << QString() << QString() << QStringLiteral("导入完成");
        // 411 and 417 open the same check dialog under the same title. They differ in what
        // confirming sends: isCover 1 for repeats inside the sheet, 2 for repeats of stored
        // customers.
        QTest::newRow("repeats in the sheet") << 411 << QString() << QStringLiteral("重复提示")
                                              << QStringLiteral("1") << QStringLiteral("数据重复");
        QTest::newRow("repeats the system") << 417 << QString() << QStringLiteral("重复提示")
                                            << QStringLiteral("2") << QStringLiteral("数据重复");
        // Here the check dialog opens but isCover stays empty, which stands for a second request
        // without that key.
        QTest::newRow("faulty fields")
            << 414 << QString() << QStringLiteral("字段提示") << QString() << QStringLiteral("字段不符");
        // This failure brings its own message, while 500 comes without one and has to raise a
        // warning popup, as checked below.
        QTest::newRow("refused") << 403 << QStringLiteral("无权导入客户") << QString() << QString()
                                 << QStringLiteral("导入失败");
        QTest::newRow("unlike the template")
            << 500 << QString() << QString() << QString() << QStringLiteral("导入失败");
    }
    void replyCodesDecideWhatFollows()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, checkTitle);
        QFETCH(QString, isCover);
        QFETCH(QString, status);
        // The same one-row list is returned for every code, so whether a check dialog opens
        // depends on the code and not on the data.
        m_service.answer(kImportPath,
            servicetest::ServiceFixture::json(QVariantList {rowMap(QStringLiteral("苏州恒通机电有限公司"))}),
            code, message);
        QSignalSpy finished(m_dialog, &khdrWidget::signal_uploadFinished);
        QSignalSpy replies(CXsglManager::instance(), &CXsglManager::signal_uploadExcel);
        QVERIFY(m_dialog->chooseFile(m_sheet));
        m_dialog->sendButton()->click();
        // The dialog reacts to the reply while this signal is handled, so its state can be read
        // directly once wait() returns.
        QVERIFY(replies.wait());

        const auto sent = m_service.requestsTo(kImportPath);
        const QList<orvtest::MultipartPart> parts = sent.first().multipartParts();
        // The sheet must be the sole part. The company travels beside it as taskId, outside the
        // multipart body.
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().name, QByteArray("xls"));
        QCOMPARE(parts.first().data, kSheetBytes);
        QCOMPARE(servicetest::headerText(sent.first(), "taskId"), QString::number(kOwned));
        // isContinue marks a confirmed repeat, so the first attempt must not carry it, or the
        // service would not be asked to check.
        QVERIFY(!servicetest::requestKeys(sent.first()).contains(QStringLiteral("isContinue")));

        QCOMPARE(m_dialog->statusLabel()->text(), status);
        QVERIFY(!m_dialog->statusLabel()->text().contains(QStringLiteral("上传中")));
        // Only 200 finishes the import and closes the dialog. After any other code in the table it
        // stays open and offers the retry controls.
        QCOMPARE(finished.count(), code == 200 ? 1 : 0);
        QCOMPARE(m_dialog->isVisible(), code != 200);
        QCOMPARE(m_dialog->retryHolder()->isVisibleTo(m_dialog), code != 200);
        if (code == 500)
            QVERIFY(qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup()));
        if (checkTitle.isEmpty())
            return;

        // The check dialog lies on top of the still open import dialog, which makes it the current
        // popup.
        auto *check = qobject_cast<CKhsjcfWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(check);
        QCOMPARE(check->findChild<QLabel *>(QStringLiteral("labelTitle"))->text(), checkTitle);
        QCOMPARE(check->customers().size(), 1);
        QCOMPARE(check->customers().first().name, QStringLiteral("苏州恒通机电有限公司"));
        if (code == 417)
            QVERIFY(orvtest::saveWindowShot(check, QStringLiteral("crm_import_check")));
        // Confirming sends the sheet a second time; the call below asks for two requests so that
        // last() is the repeat and not the first upload.
        check->mainButton()->click();
        const auto again = m_service.requestsTo(kImportPath, 2);
        QCOMPARE(servicetest::headerText(again.last(), "isContinue"), QStringLiteral("1"));
        QCOMPARE(servicetest::headerText(again.last(), "isCover"), isCover);
        // The text comparison above cannot show whether an empty isCover was sent, so the key
        // itself is looked up: present for 411 and 417, absent for 414.
        QCOMPARE(
            servicetest::requestKeys(again.last()).contains(QStringLiteral("isCover")), !isCover.isEmpty());
    }

    void closingTheCheckDialogFailsTheImport()
    {
        // The list is empty on purpose: 411 alone must open the check dialog.
        m_service.answer(kImportPath, "[]", 411);
        QSignalSpy replies(CXsglManager::instance(), &CXsglManager::signal_uploadExcel);
        QVERIFY(m_dialog->chooseFile(m_sheet));
        m_dialog->sendButton()->click();
        QVERIFY(replies.wait());
        auto *check = qobject_cast<CKhsjcfWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(check);
        check->findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
        QCOMPARE(m_dialog->statusLabel()->text(), QStringLiteral("导入失败"));
        QCOMPARE(m_dialog->statusLabel()->property("status").toString(), QStringLiteral("exigence"));
        QVERIFY(m_dialog->selectButton()->isEnabled());
        // After a dismissed check another sheet has to be chosen before sending again. A plain
        // failure differs: progressCountsOnlyTheCurrentUpload() finds the send button enabled
        // after code 999.
        QVERIFY(!m_dialog->sendButton()->isEnabled());
    }

    // Every way out of the check is a decision the import dialog hears:
    // the main button by mode, and 0 for "取消", the title bar and Esc.
    void checkDialogReturnsOneDecisionForEveryWayOut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("choice");
        // Mode 1 stands for field errors and mode 0 for duplicates. The main button turns them
        // into decisions 2 and 1, while dismissing gives 0 in either mode. The ways are object
        // names of buttons, except "esc", which the test sends as a key.
        QTest::newRow("field errors, confirm") << 1 << "btnFg" << 2;
        QTest::newRow("duplicates, confirm") << 0 << "btnFg" << 1;
        QTest::newRow("cancel") << 0 << "btnCancel" << 0;
        QTest::newRow("title bar") << 1 << "btnClose" << 0;
        QTest::newRow("escape") << 1 << "esc" << 0;
    }
    void checkDialogReturnsOneDecisionForEveryWayOut()
    {
        QFETCH(int, mode);
        QFETCH(QString, way);
        QFETCH(int, choice);
        auto *check
            = qobject_cast<CKhsjcfWidget *>(ShowWidgetByName<CKhsjcfWidget>(QStringLiteral("CKhsjcfWidget")));
        QSignalSpy decisions(check, &CKhsjcfWidget::signal_khsjcfcl_selected);
        check->setFieldErrorMode(mode);
        check->setData(kOwned, {{"code", 414}, {"data", QVariantList {rowMap(QStringLiteral("甲"))}}});
        if (way == QLatin1String("esc"))
            QTest::keyClick(check, Qt::Key_Escape);
        else
            check->findChild<QPushButton *>(way)->click();
        // Exactly one decision: closing the dialog after a button was clicked must not add a
        // second one, because the import dialog acts on what it hears.
        QCOMPARE(decisions.count(), 1);
        QCOMPARE(decisions.first().first().toInt(), choice);
        QVERIFY(!check->isVisible());
    }

    void checkExportSendsTheRowsAsTheServiceReturnedThem_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        // The mode chooses the wording of the proposed name. The time in front comes from the
        // clock set in the test, with underscores in place of separators such as the colons in
        // 09:30:00.
        QTest::newRow("duplicates") << 0 << "2026_12_01 09_30_00 重复客户数据.xls";
        QTest::newRow("field errors") << 1 << "2026_12_01 09_30_00 字段错误客户数据.xls";
    }
    void checkExportSendsTheRowsAsTheServiceReturnedThem()
    {
        QFETCH(int, mode);
        QFETCH(QString, name);
        const QString path = QStringLiteral("/tc/saleService/downCustomerDuplicationDataExcel");
        m_service.server.route("POST", path, orvtest::Answer::raw("xls", "application/vnd.ms-excel"));
        // The fixed clock carries its own offset from UTC, so the expected file name does not
        // depend on the machine's time zone.
        salesexport::setClockForTesting(
            [] { return QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::OffsetFromUTC, 8 * 3600); });
        QString proposed;
        // Starts from the hooks already installed and replaces just the save dialog, so the other
        // hooks keep working. The replacement records the proposed name and returns a path at
        // once, without waiting for a user.
        DocumentHelperHooks hooks = DocumentHelperHooks::installed();
        hooks.saveFileDialog = [&](const QString &, const QString &suggested, const QString &) {
            proposed = suggested;
            return m_folder.filePath(QStringLiteral("rows.xls"));
        };
        DocumentHelperHooks::install(hooks);
        QVariantMap row = rowMap(QStringLiteral("乙"));
        row.insert(QStringLiteral("rowNumber"), 7); // not shown, still sent back
        // A phone number of seven digits stands for a faulty field. It has to go back as it came,
        // neither corrected nor dropped.
        row.insert(QStringLiteral("phone"), QStringLiteral("1391234"));
        auto *check
            = qobject_cast<CKhsjcfWidget *>(ShowWidgetByName<CKhsjcfWidget>(QStringLiteral("CKhsjcfWidget")));
        check->setFieldErrorMode(mode);
        check->setData(kOwned, {{"code", 414}, {"data", QVariantList {row}}});
        check->exportButton()->click();
        const auto sent = m_service.requestsTo(path);
        // Reset before the comparisons, because a failing QCOMPARE leaves the function at once and
        // the fixed clock would stay for later tests.
        salesexport::setClockForTesting(nullptr);
        QCOMPARE(proposed, name);
        // The whole row is compared, including rowNumber. It returns from JSON as a number of
        // possibly another type, which QVariant compares by value with the 7 put in.
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).toVariant().toList(), QVariantList {row});
        QVERIFY(check->isVisible());
    }

    void progressCountsOnlyTheCurrentUpload()
    {
        // The sheet stays on its way: the service takes it and does not answer.
        m_service.server.route("POST", kImportPath, orvtest::Answer::never());
        QVERIFY(m_dialog->chooseFile(m_sheet));
        // The id is already set once a file is chosen. Progress reports are matched against it,
        // which keeps those of an earlier upload out.
        const QString guid = m_dialog->uploadGuid();
        m_dialog->sendButton()->click();
        // The slot is called directly, so the test does not depend on how the network splits the
        // upload. These three reports must be ignored: a foreign id, nothing sent yet, and a total
        // of 0, by which no fraction could be formed.
        m_dialog->onResponseUploadProgress(QStringLiteral("{earlier}"), 100, 200);
        m_dialog->onResponseUploadProgress(guid, 0, 200);
        m_dialog->onResponseUploadProgress(guid, 100, 0);
        QCOMPARE(m_dialog->statusLabel()->text(), QStringLiteral("等待上传"));

        m_dialog->onResponseUploadProgress(guid, 100, 200);
        QCOMPARE(m_dialog->statusLabel()->text(), QStringLiteral("上传中"));
        // 100 of 200 bytes switch the status text, but the progress stays at 0 and not 0.5, and no
        // sizes are shown yet.
        QCOMPARE(m_dialog->progress(), 0.0f);
        // 524288 of 1572864 bytes is one third. The text gives both amounts with two decimals,
        // each in its own unit: 512.00KB and 1.50MB.
        m_dialog->onResponseUploadProgress(guid, 512 * 1024, 1536 * 1024);
        QCOMPARE(m_dialog->statusLabel()->text(), QStringLiteral("上传中512.00KB（1.50MB）"));
        QCOMPARE(m_dialog->progress(), float(1.0 / 3.0));
        QVERIFY(!m_dialog->selectButton()->isEnabled());
        QCoreApplication::processEvents(); // the shown file row is laid out
        QVERIFY(orvtest::saveWindowShot(m_dialog, QStringLiteral("crm_import_uploading")));

        // Closing now asks; the dialog stays until the user agrees.
        m_dialog->on_btnClose_clicked();
        auto *ask = qobject_cast<CWarnWidget *>(CWidgetManager::instance()->currentPopup());
        QVERIFY(ask);
        // Deleting the question is not agreeing to it, so the import dialog has to stay open.
        delete ask;
        QVERIFY(m_dialog->isVisible());

        // Any answer ends the upload, so closing no longer asks; a progress
        // report queued before the answer and delivered after it changes
        // nothing.
        m_dialog->onResponseUploadExcel(kOwned, {{"code", 999}});
        QVERIFY(!m_dialog->statusLabel()->text().contains(QStringLiteral("上传中")));
        // This report has the right id and is complete, so only the ended upload can be the reason
        // for ignoring it.
        m_dialog->onResponseUploadProgress(guid, 1536 * 1024, 1536 * 1024);
        QCOMPARE(m_dialog->statusLabel()->text(), QStringLiteral("导入失败"));
        QVERIFY(m_dialog->selectButton()->isEnabled());
        QVERIFY(m_dialog->sendButton()->isEnabled());
        // Closing after a failure hides the dialog without a question, and signal_uploadFinished
        // must stay silent because nothing was imported.
        QSignalSpy finished(m_dialog, &khdrWidget::signal_uploadFinished);
        m_dialog->on_btnClose_clicked();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(finished.count(), 0);
        // The unanswered upload ends with its connection.
        QVERIFY(m_service.refuseConnections());
    }

    void aSheetTheUploadCannotReadFailsTheImport()
    {
        QVERIFY(m_dialog->chooseFile(m_sheet));
        // The file goes after it was accepted, so the failure shows up when the upload reads it
        // and not in chooseFile(). No reply is involved; the status must still leave its waiting
        // state.
        QVERIFY(QFile::remove(m_sheet));
        m_dialog->sendButton()->click();
        QTRY_COMPARE(m_dialog->statusLabel()->text(), QStringLiteral("导入失败"));
        QVERIFY(m_dialog->selectButton()->isEnabled());
    }

    void aThousandRowCheckListIsPaintedWithoutWidgets()
    {
        QVariantList rows;
        for (int i = 0; i < 1000; ++i)
            rows << rowMap(QStringLiteral("重复客户%1").arg(i));
        auto *check
            = qobject_cast<CKhsjcfWidget *>(ShowWidgetByName<CKhsjcfWidget>(QStringLiteral("CKhsjcfWidget")));
        QVERIFY(check);
        check->setData(kOwned, {{"code", 411}, {"data", rows}});
        QCOMPARE(check->list()->count(), 1000);
        // Painted, not made of widgets.
        QVERIFY(check->list()->viewport()->findChildren<CKhcfsjItemWidget *>().isEmpty());
        QListWidget *list = check->list();
        const QVector<ColumnRowDelegate::Cell> last
            = check->rowDelegate()->cellsIn(list, list->model()->index(999, 0));
        // The tool tip is read because it keeps the whole name even if the painted text is cut.
        // value(0) returns an empty cell for an empty list, so a missing row fails the comparison
        // instead of stopping the run.
        QCOMPARE(last.value(0).toolTip, QStringLiteral("重复客户999"));
        QCOMPARE(check->header()->cell(0)->text(), QStringLiteral("客户名称"));
        QCOMPARE(check->header()->cell(9)->text(), QStringLiteral("留言内容"));
    }

    // A row is read from the answer as it is painted: an element that is no
    // object paints as an empty row and the rows after it keep their own
    // texts; a second answer shows its own rows only.
    void paintedRowsAreReadFromTheLatestAnswer()
    {
        auto *check
            = qobject_cast<CKhsjcfWidget *>(ShowWidgetByName<CKhsjcfWidget>(QStringLiteral("CKhsjcfWidget")));
        QVERIFY(check);
        QListWidget *list = check->list();
        const auto nameAt = [check, list](int row) {
            return check->rowDelegate()->cellsIn(list, list->model()->index(row, 0)).value(0).toolTip;
        };
        // The 42 in the middle is not a map. It must keep its place as an empty row and still
        // count, otherwise the third name would move up to row 1.
        check->setData(kOwned,
            {{"code", 411},
                {"data", QVariantList {rowMap(QStringLiteral("甲")), 42, rowMap(QStringLiteral("乙"))}}});
        QCOMPARE(list->count(), 3);
        QCOMPARE(nameAt(0), QStringLiteral("甲"));
        QCOMPARE(nameAt(1), QString());
        QCOMPARE(nameAt(2), QStringLiteral("乙"));
        QCOMPARE(check->customerCount(), 3);
        QCOMPARE(check->customer(2).name, QStringLiteral("乙"));

        check->setData(kOwned, {{"code", 411}, {"data", QVariantList {rowMap(QStringLiteral("丙"))}}});
        QCOMPARE(list->count(), 1);
        QCOMPARE(nameAt(0), QStringLiteral("丙"));
        QCOMPARE(check->customers().size(), 1);
        // Row 1 existed in the first answer but lies beyond the second. It has to give an empty
        // customer, not one left from before.
        QCOMPARE(check->customer(1).name, QString());
    }

    // The dialog paints its rows; pixel for pixel they are the row widget's
    // once its labels have cut their texts.
    void paintedRowLooksLikeTheRowWidget()
    {
        SaleCustomerBean customer;
        customer.fromMap(rowMap(QStringLiteral("一个名字很长很长的重复客户有限公司")));
        customer.phone = QStringLiteral("0512-66668888 转 8001 8002 8003");
        CKhcfsjItemWidget row;
        row.setStyleSheet(CKhcfsjItemWidget::rowStyle());
        row.resize(1280, CKhcfsjItemWidget::kRowHeight);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        row.setCustomer(customer);

        QVector<ColumnRowDelegate::Column> columns;
        // The columns are taken from the row widget's own constants, so a changed width or cut
        // rule reaches both sides of the comparison.
        for (int column = 0; column < CKhcfsjItemWidget::kColumnCount; ++column)
            columns.append({CKhcfsjItemWidget::kColumnWidth, CKhcfsjItemWidget::isElided(column)});
        // The text function ignores its index and returns the one customer, which is why an
        // invalid QModelIndex is enough for painting below.
        ColumnRowDelegate delegate(
            columns, ColumnRowDelegate::Fit::Elide,
            [&customer](const QModelIndex &) { return CKhcfsjItemWidget::texts(customer); }, nullptr,
            nullptr);
        QImage painted(row.size(), QImage::Format_RGB32);
        // Anything the delegate leaves unpainted stays black and makes the comparison with the
        // widget fail.
        painted.fill(Qt::black);
        QPainter painter(&painted);
        QStyleOptionViewItem option;
        option.rect = painted.rect();
        delegate.paint(&painter, option, QModelIndex());
        painter.end();
        // The widget's labels cut their texts with a delay, so the grab is repeated until it
        // matches. It is converted first because images of different formats do not compare equal.
        QTRY_COMPARE(row.grab().toImage().convertToFormat(QImage::Format_RGB32), painted);
        const QVector<ColumnRowDelegate::Cell> cells = delegate.cells(QModelIndex(), option.rect);
        // Equal pixels do not cover tool tips, so texts and tips are also compared column by
        // column.
        for (int column = 0; column < CKhcfsjItemWidget::kColumnCount; ++column) {
            QCOMPARE(cells.at(column).text, row.cell(column)->text());
            QCOMPARE(cells.at(column).toolTip, row.cell(column)->toolTip());
        }
    }

    // A cut name shows whole in its tool tip, markup as written; a column
    // that clips its text has none.
    void paintedRowsGiveTheWholeTextAsToolTip()
    {
        const QString name = QStringLiteral("<b>苏州恒通机电有限公司第一分公司</b>");
        auto *check
            = qobject_cast<CKhsjcfWidget *>(ShowWidgetByName<CKhsjcfWidget>(QStringLiteral("CKhsjcfWidget")));
        QVERIFY(check);
        check->setData(kOwned, {{"code", 411}, {"data", QVariantList {rowMap(name)}}});
        QVERIFY(QTest::qWaitForWindowExposed(check));
        QListWidget *list = check->list();
        const QVector<ColumnRowDelegate::Cell> cells
            = check->rowDelegate()->cellsIn(list, list->model()->index(0, 0));
        // U+2026 is the ellipsis. The name must really be cut here, or the tool tip would have
        // nothing to add.
        QVERIFY(cells.at(0).text.endsWith(QChar(0x2026)));
        QWidget *viewport = list->viewport();
        // Sends the tool tip event straight to the viewport, where item views receive it, so
        // neither the real mouse position nor the hover delay matters.
        const auto hover = [viewport](const QRect &cell) {
            QHelpEvent help(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(viewport, &help);
        };
        hover(cells.at(0).rect);
        QTRY_VERIFY(QToolTip::isVisible());
        // The text must contain the escaped form, with &lt;b&gt; for the tag; unescaped, the tip
        // would show bold text and lose the markup.
        QVERIFY2(QToolTip::text().contains(name.toHtmlEscaped()), qPrintable(QToolTip::text()));
        // Column 1 is the phone, which is clipped and has no tip, so moving there must also take
        // the earlier tip away. Hiding is delayed, hence the retry.
        hover(cells.at(1).rect);
        QTRY_VERIFY(!QToolTip::isVisible());
        check->onBtnCloseClicked();
    }

    void duplicateRowElidesButClipsThePhone()
    {
        CKhcfsjItemWidget row;
        row.setStyleSheet(CKhcfsjItemWidget::rowStyle());
        row.resize(1260, 50);
        row.show();
        SaleCustomerBean customer;
        customer.fromMap(rowMap(QStringLiteral("客户")));
        customer.phone = QStringLiteral("0512-66668888 转 8001 8002 8003");
        row.setCustomer(customer);
        // Column 6 is the address. It is cut with an ellipsis once the label has its width, and
        // the whole text moves to the tool tip.
        QTRY_VERIFY(row.cell(6)->text().endsWith(QChar(0x2026)));
        QCOMPARE(row.cell(6)->toolTip(), customer.address);
        // The phone label keeps its full text although it does not fit; the label's edge clips it,
        // and no tip is set.
        QCOMPARE(row.cell(1)->text(), customer.phone);
        QVERIFY(row.cell(1)->toolTip().isEmpty());
        QVERIFY(row.cell(2)->text().isEmpty());
    }

private:
    // Creates or replaces a file in the test folder and returns its path, or an empty string if it
    // cannot be opened.
    QString writeFile(const QString &name, qint64 size)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The size of kSheetBytes selects real content. Any other size is reached with resize(),
        // so a file of five megabytes needs no data written. The file closes when the function
        // returns.
        if (size == kSheetBytes.size())
            file.write(kSheetBytes);
        else
            file.resize(size);
        return file.fileName();
    }

    servicetest::ServiceFixture m_service;
    // Lives as long as the test object and removes its files with it, so each test may write the
    // same names again.
    QTemporaryDir m_folder;
    QString m_sheet;
    // A QPointer, because the dialog may be deleted while a test runs, and cleanup() must then see
    // null.
    QPointer<khdrWidget> m_dialog;
};

ORV_TEST_CLASS(TestSalesImport, "net");
#include "tst_salesimport.moc"
