/*
 * Draws one row from a state number and turns clicks on its two buttons into signals. setState
 * looks the number up in lookOf and applies the colours, texts and button visibility it finds; the
 * click handlers later read the same stored state to choose the signal, and build its payload from
 * the map that setItem stored. The item therefore has to be set before a click can carry usable
 * ids. An answer from the owner comes back through onControlCoverItem, which compares it with that
 * stored map before it touches the row.
 */
#include "cfileitemcontrolwidget.h"
#include "ui_cfileitemcontrolwidget.h"

#include <core/formathelpers.h>
#include <core/iconhelpers.h>

namespace {

const char kRedState[] = "QWidget{color:rgb(255, 0, 0);background-color:transparent;}";
const char kRedButton[] = "QPushButton{background-color:transparent;color:rgb(255, 0, 0);border:0px;}";
const char kGreenState[] = "QWidget{color:rgb(0,255,127);background-color:transparent;}";
const char kGreenButton[] = "QPushButton{background-color:transparent;color:rgb(76,175,240);border:0px;}";

// What a state shows. An empty text or caption leaves that part unchanged;
// cover 0 hides the replace button, 1 shows it, -1 leaves it.
struct StateLook
{
    bool red;
    const char *text;
    int cover;
    const char *coverCaption;
    int deleteShown;
    const char *deleteCaption;
};

// Returns false for a number with no case and leaves look untouched, so the caller must handle
// that result before it reads any field. The two same-name states share one look and differ only
// in the number reported in the signals.
bool lookOf(int state, StateLook &look)
{
    switch (state) {
    case CFileItemControlWidget::Uploading:
        look = {false, "上传中...", 0, "", 1, "删除"};
        return true;
    case CFileItemControlWidget::Uploaded:
        look = {false, "上传成功", 0, "", 0, ""};
        return true;
    case CFileItemControlWidget::SameName:
    case CFileItemControlWidget::SameNameMine:
        look = {true, "是否替换同名文件？", 1, "替换", 1, "取消"};
        return true;
    case CFileItemControlWidget::Waiting:
        // Cover -1 keeps the replace button as the previous state left it: a row that comes from
        // Failed, where it was shown, still shows it here, while a new row has it hidden by the
        // constructor.
        look = {false, "等待上传...", -1, "", 1, "删除"};
        return true;
    case CFileItemControlWidget::Exists:
        look = {true, "已存在", 0, "", 0, ""};
        return true;
    case CFileItemControlWidget::NoEditRight:
        look = {true, "无编辑权限，无法上传", 1, "重名并上传", 1, "取消"};
        return true;
    case CFileItemControlWidget::Packing:
        look = {false, "正在压缩...", -1, "", 1, "删除"};
        return true;
    case CFileItemControlWidget::Failed:
        look = {true, "上传失败", 1, "重新上传", 1, "取消"};
        return true;
    case CFileItemControlWidget::Missing:
        look = {true, "文件不存在", 0, "重新上传", 1, "取消"};
        return true;
    default:
        return false;
    }
}

} // namespace

CFileItemControlWidget::CFileItemControlWidget(int index, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CFileItemControlWidget)
    , m_index(index)
{
    ui->setupUi(this);
    ui->btnCover->hide();
    // Connected by hand because the slot's name does not follow Qt's on_object_signal pattern.
    // on_btnCover_clicked does follow it, so setupUi connects that one by name; renaming the slot
    // or the button would silently break the link.
    connect(ui->btnDelete, &QPushButton::clicked, this, &CFileItemControlWidget::onBtnDeleteClicked);
}

// Defined here, where the generated Ui class is complete: the unique_ptr has to delete it, and the
// header only forward-declares it.
CFileItemControlWidget::~CFileItemControlWidget() = default;

void CFileItemControlWidget::setIcon(int fileType)
{
    m_fileType = fileType;
    ui->labelIcon->setStyleSheet(QStringLiteral("QLabel{image: url(:%1);}").arg(fileTypeIcon(fileType)));
}

// Keeps the whole name in m_name and the tool tip, as the label may hold a shortened text. Each
// later resize elides again from m_name, so a row that grows wider gets its letters back.
void CFileItemControlWidget::setName(const QString &name)
{
    m_name = name;
    ui->labelName->setToolTip(name);
    showElidedName(name);
}

void CFileItemControlWidget::showElidedName(const QString &name)
{
    const int width = qMax(1, ui->labelName->width());
    ui->labelName->setText(ui->labelName->fontMetrics().elidedText(name, Qt::ElideRight, width));
}

void CFileItemControlWidget::setSize(int bytes)
{
    m_size = bytes;
    ui->labelSize->setText(formatFileSize(bytes));
}

// Replaces the whole stored map. The shown name changes only if the map has a title, so a map
// without one does not blank a name set earlier through setName.
void CFileItemControlWidget::setItem(const QVariantMap &item)
{
    m_item = item;
    if (item.contains(QStringLiteral("title")))
        setName(item.value(QStringLiteral("title")).toString());
}

void CFileItemControlWidget::setLocalFile(
    int type, const QString &name, const QString &path, const QString &guid)
{
    m_localType = type;
    m_localName = name;
    m_localPath = path;
    m_localGuid = guid;
}

void CFileItemControlWidget::narrowButtons()
{
    ui->widget->setFixedWidth(100);
}

void CFileItemControlWidget::setState(int state)
{
    // Tests the state being left, so this must run before m_state is overwritten below.
    if (m_state == NoEditRight)
        ui->labelName->setText(m_item.value(QStringLiteral("title")).toString());
    m_state = state;
    ui->labelInfo->hide();
    StateLook look {};
    // An unlisted state gets only the normal colours; the state text and both buttons stay as they
    // were, and m_state already holds the new number.
    if (!lookOf(state, look)) {
        ui->labelState->setStyleSheet(QString::fromLatin1(kGreenState));
        ui->btnDelete->setStyleSheet(QString::fromLatin1(kGreenButton));
        return;
    }
    ui->labelState->setStyleSheet(QString::fromLatin1(look.red ? kRedState : kGreenState));
    ui->btnDelete->setStyleSheet(QString::fromLatin1(look.red ? kRedButton : kGreenButton));
    ui->labelState->setText(QString::fromUtf8(look.text));
    if (look.cover >= 0)
        ui->btnCover->setVisible(look.cover == 1);
    if (*look.coverCaption)
        ui->btnCover->setText(QString::fromUtf8(look.coverCaption));
    ui->btnDelete->setVisible(look.deleteShown == 1);
    if (*look.deleteCaption)
        ui->btnDelete->setText(QString::fromUtf8(look.deleteCaption));
}

// Builds the part of the payload that both buttons send. State and index come from the row's own
// fields, not from the item map; a key the item lacks is still inserted, with an invalid QVariant,
// so receivers find every key present.
QVariantMap CFileItemControlWidget::commonKeys() const
{
    QVariantMap map;
    map.insert(QStringLiteral("state"), m_state);
    map.insert(QStringLiteral("index"), m_index);
    for (const char *key : {"title", "arcId", "spaceFileId", "exists"})
        map.insert(QLatin1String(key), m_item.value(QLatin1String(key)));
    return map;
}

void CFileItemControlWidget::onBtnDeleteClicked()
{
    static const QList<int> kCancellable {
        Uploading, SameName, Waiting, SameNameMine, NoEditRight, 100, Failed, Missing};
    // States outside the list swallow the click. A row on which setState was never called has
    // state 0, which is Uploading, and so does emit.
    if (kCancellable.contains(m_state))
        emit signal_controlclickeditem(commonKeys());
}

// The map is built before the switch, so for a retry it still carries state -1 (Failed) although
// the row has moved to Uploading by the time the signal is emitted.
void CFileItemControlWidget::on_btnCover_clicked()
{
    QVariantMap map = commonKeys();
    for (const char *key : {"privType", "guid", "oldId"})
        map.insert(QLatin1String(key), m_item.value(QLatin1String(key)));
    switch (m_state) {
    case SameName:
    case SameNameMine:
        emit signal_controlCoveritem(map);
        break;
    case NoEditRight:
        // Set before the emit, because a directly connected owner may answer through
        // onControlCoverItem before the emit returns, and that slot checks this flag.
        m_renameUploadUsed = true;
        emit signal_renameUploadItem(map);
        break;
    case Failed:
        // Leaving Failed first hides the button and makes a second click fall into the default
        // branch, so one failure gives one retry until the state is set again.
        setState(Uploading);
        map.insert(QStringLiteral("name"), m_localName);
        // Replaces the guid copied from the item above, since insert overwrites an existing key;
        // the retry is sent with the local file's guid.
        map.insert(QStringLiteral("guid"), m_localGuid);
        map.insert(QStringLiteral("path"), m_localPath);
        map.insert(QStringLiteral("type"), m_localType);
        emit signal_reUploadItem(map);
        break;
    default:
        break;
    }
}

void CFileItemControlWidget::showActionFailure(const QString &text)
{
    ui->labelState->setStyleSheet(QString::fromLatin1(kRedState));
    ui->labelState->setToolTip(text);
    ui->labelState->setText(
        ui->labelState->fontMetrics().elidedText(text, Qt::ElideRight, ui->labelState->maximumWidth()));
}

// A keep-both answer names the new document, not this row's: a row without
// edit right takes it as its own only once it asked for keep-both.
void CFileItemControlWidget::onControlCoverItem(const QVariantMap &map)
{
    // Ids are compared as strings, so a number 12 in one map matches the text "12" in the other.
    // With row id 12 and answer id 40, the row ignores the answer unless its privType is -1 and
    // keep-both was clicked.
    const bool mine
        = map.value(QStringLiteral("arcId")).toString() == m_item.value(QStringLiteral("arcId")).toString();
    if (!mine && !(m_item.value(QStringLiteral("privType")).toInt() == -1 && m_renameUploadUsed))
        return;
    // Only the widgets change here. m_state keeps its old value, so state() still reports the
    // state the row had before the answer.
    ui->labelState->setStyleSheet(QString::fromLatin1(kGreenState));
    ui->btnDelete->setStyleSheet(QString::fromLatin1(kGreenButton));
    ui->labelState->setText(QStringLiteral("保存成功"));
    ui->btnCover->hide();
    ui->btnDelete->hide();
}

// The name is elided to the label's width, known only once laid out.
void CFileItemControlWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_name.isEmpty())
        showElidedName(m_name);
}
