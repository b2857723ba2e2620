// The document and project helpers: upload checks on real files and folders,
// names from the service kept inside the folder the user picked, document
// downloads queued with their type and size, the save dialog's path, the
// project access checks with their refusal panel, previews by type, id lists
// and the constant tables they read.
#include "documentfixture.h"

#include <core/cdownloadfiledb.h>
#include <core/cwebservice.h>
#include <data/datahooks.h>
#include <data/documents/cdownloader.h>
#include <data/documents/documenthelpers.h>
#include <data/documents/filetables.h>
#include <data/documents/ifileprovider.h>
#include <support/queuedspy.h>
#include <support/testregistry.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace doctest;
using namespace servicetest;
using orvtest::Answer;

namespace {

// Creates the parent folders first, since QFile does not. A size of zero or more sets the final
// length whatever was written, and the default of -1 keeps the bytes as they are. A failed QVERIFY
// marks the test as failed but returns only from this helper, so the caller runs on.
void writeFile(const QString &path, const QByteArray &bytes = "x", qint64 size = -1)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    if (size >= 0)
        QVERIFY(file.resize(size)); // sparse: no disk space used
}

// Stands in for the document cache. An unknown id returns false and leaves the output untouched,
// which is how id 99 drops out of the download below. The third argument is ignored.
class FakeProvider : public IFileProvider
{
public:
    QMap<qint64, DocumentRecord> docs;
    bool findFile(qint64 id, DocumentNode &out, bool) override
    {
        if (!docs.contains(id))
            return false;
        out.record = docs.value(id);
        return true;
    }
};

// Sets just the fields the download path is checked on: the id goes into the request, the title
// becomes the file name, and type and size reach the download list.
DocumentRecord doc(qint64 id, const QString &title, int atype, qint64 size)
{
    DocumentRecord r;
    r.id = id;
    r.title = title;
    r.atype = atype;
    r.asize = size;
    return r;
}

// One call of the project notice hook. The fields are filled by position in installHooks, so their
// order must stay text, style, person.
struct Notice
{
    QString text;
    QString style;
    qint64 person;
};

} // namespace

class TestDocumentHelpers : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase()
    {
        // The tip and notice hooks capture this object, so they are taken out before it is
        // destroyed.
        datahooks::setTipFunction(nullptr);
        datahooks::setProjectNoticeFunction(nullptr);
        DocumentHelperHooks::install({});
    }

    // The hooks are set again for each test and data row, and the lists start empty, so a test can
    // compare the whole list or its exact size.
    void init()
    {
        QVERIFY(m_dir.isValid());
        installHooks();
        m_tips.clear();
        m_notices.clear();
    }

    // A layout is a kind and an argument split at the first colon, built on disk by uploadChecks.
    // The expected codes are 0 for accepted, 1 for an empty folder, 3 for a refused type, size or
    // number of files, and 4 for a path that does not exist.
    void uploadChecks_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("expected");
        QTest::newRow("file") << "f:a.txt" << 0;
        QTest::newRow("EXE in capitals") << "f:setup.EXE" << 3;
        QTest::newRow("just under 500 MiB") << "big:524287999" << 0;
        // 500 * 1024 * 1024 is 524288000, and that size itself is refused; one byte less is the
        // largest accepted file.
        QTest::newRow("exactly 500 MiB") << "big:524288000" << 3;
        QTest::newRow("empty folder") << "d:" << 1;
        // A visible sub-folder counts as content even when it is empty, while a hidden file,
        // further down, does not.
        QTest::newRow("only an empty sub-folder") << "d:sub/" << 0;
        QTest::newRow("50 files") << "n:50" << 0;
        QTest::newRow("51 files") << "n:51" << 3;
        QTest::newRow("script deep inside") << "d:a/b/run.sh" << 3;
        QTest::newRow("only hidden files counts as empty") << "d:.hidden" << 1;
        QTest::newRow("a hidden script is not looked at") << "d:a/.run.sh" << 0;
        QTest::newRow("link to a refused folder") << "link:a/run.bat" << 3;
        QTest::newRow("link to a good folder") << "link:a/ok.txt" << 0;
        QTest::newRow("nothing there") << "none:" << 4;
    }

    void uploadChecks()
    {
        QFETCH(QString, layout);
        QFETCH(int, expected);
        const QString kind = layout.section(QLatin1Char(':'), 0, 0);
        const QString arg = layout.section(QLatin1Char(':'), 1);
        // The temporary directory is shared by the whole class, so each row builds under its own
        // tag, for example EXE_in_capitals. Two rows with the same tag would mix their files.
        const QString root = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QString checked = root;
        if (kind == QLatin1String("f")) {
            // Only the f and big kinds check the file itself; the d, n and link kinds pass the
            // folder.
            checked = root + QLatin1Char('/') + arg;
            writeFile(checked);
        } else if (kind == QLatin1String("big")) {
            checked = root + QStringLiteral("/big.bin");
            writeFile(checked, QByteArray(), arg.toLongLong());
        } else if (kind == QLatin1String("d")) {
            QDir().mkpath(root);
            // A trailing slash asks for a folder and any other text for a file. With no argument
            // the root stays empty.
            if (arg.endsWith(QLatin1Char('/')))
                QDir().mkpath(root + QLatin1Char('/') + arg);
            else if (!arg.isEmpty())
                writeFile(root + QLatin1Char('/') + arg);
        } else if (kind == QLatin1String("n")) {
            // The files are spread over sub-folders 0, 1 and 2. With 51 files each holds 17, so
            // the refusal can only come from a count over the whole tree.
            for (int i = 0; i < arg.toInt(); ++i)
                writeFile(root + QStringLiteral("/%1/f%2.txt").arg(i % 3).arg(i));
        } else if (kind == QLatin1String("link")) {
            // The real folder lies beside the link, and the link takes the root's name. Refusing
            // a/run.bat therefore means following the link and then going down one more level.
            const QString target = root + QStringLiteral("-target");
            writeFile(target + QLatin1Char('/') + arg);
            QDir().mkpath(QFileInfo(root).path());
            QVERIFY(QFile::link(target, root));
        } else {
            // Neither the root nor this path has been created.
            checked = root + QStringLiteral("/missing");
        }
        QCOMPARE(checkUploadFileType(checked), expected);
    }

    // In the first row both slashes become underscores, the leading dots go and the inner pair
    // shrinks to one. The long title shows the byte limit: a character of that kind takes 3 bytes
    // in UTF-8, so 65 of them make 195, and the 5 bytes of .docx bring it to exactly 200. A 66th
    // would give 203.
    void namesFromTheServiceStayInside_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("safe");
        QTest::newRow("parent path") << "../../x"
                                     << "_._x";
        // A title with nothing usable left gets a fixed name, so the result can still be joined to
        // a folder path.
        QTest::newRow("dots only") << ".."
                                   << "未命名";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "_etc_passwd";
        QTest::newRow("backslashes") << "..\\..\\y.doc"
                                     << "_._y.doc";
        QTest::newRow("control characters") << QStringLiteral("a\nb\x01.txt") << "a_b_.txt";
        QTest::newRow("ordinary") << QStringLiteral("季度报告 v2.docx") << QStringLiteral("季度报告 v2.docx");
        QTest::newRow("empty") << ""
                               << "未命名";
        // The rule of every saved name: at most 200 bytes keeping the
        // extension, no direction marks, nothing but dots and blanks left
        // at the start.
        QTest::newRow("long chinese title") << QString(90, QChar(0x6587)) + QStringLiteral(".docx")
                                            << QString(65, QChar(0x6587)) + QStringLiteral(".docx");
        // The mark is dropped and not replaced. On screen it would turn the rest around, so that
        // this program file would read as reportexe.docx.
        QTest::newRow("direction marks") << QStringLiteral("report\u202Excod.exe") << "reportxcod.exe";
        QTest::newRow("dots and blanks") << ". ."
                                         << "未命名";
        QTest::newRow("characters windows refuses") << "a:b*c?d\"e<f>g|h.txt"
                                                    << "a_b_c_d_e_f_g_h.txt";
    }

    void namesFromTheServiceStayInside()
    {
        QFETCH(QString, title);
        QFETCH(QString, safe);
        QCOMPARE(safeFileName(title), safe);
    }

    void downloadDocumentsIntoThePickedFolder()
    {
        QVERIFY(m_fixture.start(Unscripted::FailedEnvelope));
        // The order matters: installed before the start, the tip and notice hooks would be gone
        // again.
        installHooks(); // starting resets every hook
        m_fixture.server.route(
            "POST", QStringLiteral("/tc/spaceService/downloadFileBatch"), Answer::raw("zipbytes"));
        FakeProvider provider;
        provider.docs.insert(1, doc(1, QStringLiteral("../../x"), 2, 100));
        provider.docs.insert(2, doc(2, QStringLiteral("b.xls"), 3, 50));
        // Two levels deep on purpose: the title ../../x, joined unchanged, would land directly in
        // the temporary directory, where a later check looks for it.
        const QString folder = m_dir.filePath(QStringLiteral("picked/inner"));
        QDir().mkpath(folder);
        QList<QPair<QPoint, int>> flights;
        DocumentHelperHooks hooks;
        hooks.flyToDownloadList = [&flights](const QPoint &p, int type) { flights.append({p, type}); };
        DocumentHelperHooks::install(hooks);

        // Connected before the first download is queued, so its completion cannot be missed.
        orvtest::QueuedSpy complete(CDownLoader::instance(), &CDownLoader::signal_response_downloadcomplete);
        // The provider does not know 99, so one document remains. It is saved under its own
        // cleaned name, the request names id 1 only, and the animation hook receives its type, 2.
        downloadDocuments({1, 99}, folder, QPoint(3, 4), &provider);
        QVERIFY(complete.wait(10000));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList {"_._x"});
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("x"))));
        QCOMPARE(flights.size(), 1);
        QCOMPARE(flights.first().second, 2);
        auto request
            = m_fixture.server.requestsTo(QStringLiteral("/tc/spaceService/downloadFileBatch")).last();
        QCOMPARE(request.header("arcIds"), QByteArray("1"));

        // Two documents are fetched as one archive with a fixed name. The point (-1, -1) means no
        // animation, so the number of flights stays at 1.
        downloadDocuments({1, 2}, folder, QPoint(-1, -1), &provider);
        QVERIFY(complete.wait(10000));
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("打包下载.zip"))));
        QCOMPARE(flights.size(), 1);
        QList<DownloadFileInfo> rows;
        CDownLoadFileDB::instance()->loadAll(rows);
        // The list also holds other downloads, so the row is found by its path. The flag makes a
        // missing row fail, which the comparisons inside the loop could not do.
        bool seen = false;
        for (const DownloadFileInfo &row : rows) {
            if (row.strFilePath == QDir(folder).filePath(QStringLiteral("打包下载.zip"))) {
                // The archive has a type of its own, 11, in place of the documents' 2 and 3, and
                // its size is their sum, 100 + 50.
                QCOMPARE(row.iFileType, 11);
                QCOMPARE(row.lFileSize, 150);
                seen = true;
            }
        }
        QVERIFY(seen);
        // An empty id list and a null provider both return with nothing queued.
        downloadDocuments({}, folder, QPoint(), &provider);
        downloadDocuments({1}, folder, QPoint(), nullptr);
        QCOMPARE(CDownLoader::instance()->pendingCount(), 0);
    }

    void saveDialogKeepsTheOldFile()
    {
        QString proposedName;
        QString filter;
        QString title;
        QString answer;
        DocumentHelperHooks hooks;
        // The hook reads answer by reference, so each step below sets what the dialog returns by
        // changing that variable.
        hooks.saveFileDialog = [&](const QString &t, const QString &proposed, const QString &f) -> QString {
            title = t;
            proposedName = proposed;
            filter = f;
            return answer;
        };
        DocumentHelperHooks::install(hooks);

        // The chosen path has no extension, so the one of the proposed name is added. The same
        // extension gives the filter.
        answer = m_dir.filePath(QStringLiteral("report"));
        QCOMPARE(chooseSaveFilePath(QStringLiteral("客户.xls")), answer + QStringLiteral(".xls"));
        QCOMPARE(filter, QStringLiteral("*.xls"));
        QCOMPARE(title, QStringLiteral("另存为"));
        QCOMPARE(proposedName, QStringLiteral("客户.xls"));

        answer = m_dir.filePath(QStringLiteral("old.xls"));
        writeFile(answer, "old");
        QCOMPARE(chooseSaveFilePath(QStringLiteral("a.xls")), answer);
        QVERIFY(QFile::exists(answer)); // replaced only once the download is complete

        // A folder in the way cannot be replaced by the download.
        answer = m_dir.filePath(QStringLiteral("taken.xls"));
        QDir().mkpath(answer);
        QCOMPARE(chooseSaveFilePath(QStringLiteral("a.xls")), QString());
        // The list holds exactly one tip, so the two earlier choices gave none.
        QCOMPARE(m_tips, QStringList {QStringLiteral("覆盖失败，请确保文件没有打开！")});

        // An empty answer from the dialog comes back as an empty path, the same result as a
        // refused one.
        answer.clear();
        QCOMPARE(chooseSaveFilePath(QStringLiteral("a.xls")), QString());
    }

    // The three checks differ in what they read: checkProjectAccess goes by the member and
    // administrator lists, checkProjectAccessByFlag by isGetInto in the summary, and
    // checkProjectStateAccess by a separate answer with its own state and manager.
    void projectAccess()
    {
        TaskBo project;
        // The state is already finished while the user is no member. The first notice is still
        // about membership, so that is tested before the state.
        project.summaryBean.tstate = 3;
        project.summaryBean.manager = 77;
        // Not a member.
        QVERIFY(!checkProjectAccess(project, true));
        QCOMPARE(m_notices.size(), 1);
        QCOMPARE(m_notices.last().text, QStringLiteral("无法访问，因为您还不是该项目成员！"));
        QVERIFY(m_notices.last().style.isEmpty());

        // A member in a finished project; then its administrator.
        TaskMemberBean me;
        me.resourceId = kUserId;
        project.memberBeans.append(me);
        QVERIFY(!checkProjectAccess(project, true));
        QCOMPARE(m_notices.last().text, QStringLiteral("当前项目已经完结，如需操作请联系负责人重启项目！"));
        QCOMPARE(m_notices.last().person, 77);
        QVERIFY(m_notices.last().style.contains(QStringLiteral("project_tishi_yiwancheng_n.png")));
        project.summaryBean.adminGroups = {kUserId};
        QVERIFY(checkProjectAccess(project, true));
        // Still 2: an administrator is let into the finished project and no panel is shown.
        QCOMPARE(m_notices.size(), 2);
        // The administrator without the flag: "not a member".
        QVERIFY(!checkProjectAccessByFlag(project, true));
        QCOMPARE(m_notices.last().text, QStringLiteral("无法访问，因为您还不是该项目成员！"));
        // The state is still 3, so passing here takes both the flag and the administrator entry.
        project.summaryBean.isGetInto = 1;
        QVERIFY(checkProjectAccessByFlag(project, true));

        GoIntoResult answer;
        answer.state = 4;
        answer.taskManager = 55;
        QVERIFY(!checkProjectStateAccess(answer, true));
        QCOMPARE(m_notices.last().text, QStringLiteral("当前项目已经中止，如需操作请联系负责人重启项目！"));
        QCOMPARE(m_notices.last().person, 55);
        const int shown = m_notices.size();
        // Without the flag, state 1 is refused silently: the result is false but the number of
        // notices does not change.
        answer.state = 1;
        QVERIFY(!checkProjectStateAccess(answer, true));
        QCOMPARE(m_notices.size(), shown);
        answer.isGetInto = 1;
        QVERIFY(checkProjectStateAccess(answer, true));
    }

    void previewsByType()
    {
        QVERIFY(isPreviewableFileType(10));
        QVERIFY(!isPreviewableFileType(11));
        // Type 10 counts as previewable and yet ends in a tip here, so isPreviewableFileType alone
        // does not promise that something opens.
        openDocumentPreview(5, 10, QStringLiteral("song.mp3"));
        QCOMPARE(m_tips, QStringList {QStringLiteral("该格式暂不支持预览")});
        QList<qint64> played;
        DocumentHelperHooks hooks;
        hooks.playVideo = [&played](qint64 id, const QString &) { played.append(id); };
        DocumentHelperHooks::install(hooks);
        openDocumentPreview(6, 12, QStringLiteral("film.mp4"));
        QCOMPARE(played, QList<qint64> {6});
    }

    void idLists()
    {
        // The 9 is there beforehand to show that the result holds it once, although it is also a
        // new id. The doubled 3 in the old list must not matter either.
        QList<qint64> added {9};
        QList<qint64> removed;
        diffIdSets({1, 2, 3, 3}, QSet<qint64> {2, 3, 4, 9}, added, removed);
        // A QSet has no fixed order, so the added ids are sorted before the comparison.
        std::sort(added.begin(), added.end());
        QCOMPARE(added, (QList<qint64> {4, 9}));
        QCOMPARE(removed, QList<qint64> {1});
        QVariant out;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. The exact digits in the result
        // show that the id was not passed through one.
        buildPrefixedIdList({5, 9007199254740993}, QStringLiteral("10000003_"), out);
        QCOMPARE(out.toList(), (QVariantList {"10000003_5", "10000003_9007199254740993"}));
    }

    void constantTables()
    {
        QCOMPARE(filetables::expenseTypeIcons().value(QStringLiteral("FAB")),
            QStringLiteral("style/blue/jizhang/catering-n.png"));
        // The _checked suffix is part of the key: one table holds both the normal and the selected
        // icon.
        QCOMPARE(filetables::expenseTypeIcons().value(QStringLiteral("FAB_checked")),
            QStringLiteral("style/blue/jizhang/catering_a.png"));
        QCOMPARE(filetables::accountEntryAmountColor(QStringLiteral("T00005")), QStringLiteral("#409cf2"));
        QCOMPARE(filetables::accountEntryAmountColor(QStringLiteral("T00003")), QStringLiteral("#fc4b45"));
        QCOMPARE(filetables::accountEntryKindNames().value(QStringLiteral("T00004")), QStringLiteral("收入"));
        // The full style begins with the bare one and the bare one has no handle rule, so text put
        // in front of the full style alone breaks this.
        QVERIFY(filetables::playerSliderStyleFull().startsWith(filetables::playerSliderStyleBare()));
        QVERIFY(!filetables::playerSliderStyleBare().contains(QStringLiteral("handle:horizontal{")));
    }

private:
    // Called by init and once more after a fixture start. Both hooks only record, so a test reads
    // what the user would have been told from the two lists.
    void installHooks()
    {
        datahooks::setTipFunction([this](const QString &text) { m_tips.append(text); });
        datahooks::setProjectNoticeFunction([this](const QString &text, const QString &style, qint64 person) {
            m_notices.append({text, style, person});
        });
    }

    ServiceFixture m_fixture;
    QTemporaryDir m_dir;
    QStringList m_tips;
    QList<Notice> m_notices;
};

ORV_TEST_CLASS(TestDocumentHelpers, "net");
#include "tst_documenthelpers.moc"
