/*
 * Builds one template card as nested widgets: the card paints the picture itself, while the face
 * above it carries the title, the create icon and the move button. Because the face covers what
 * the card paints, the picture only shows once the face has been switched to its transparent look.
 * Whoever fills the card sets the ids, kind, name and mode; the first visible paint then asks for
 * the picture, and the manager's signal brings a late one. Presses reach the card through an event
 * filter on the face and open the details dialog with the ids held at that moment.
 */
#include <apps/templates/cxmmbinfowidget.h>
#include <apps/templates/cxmmbitem.h>
#include <apps/templates/cydxmmbwidget.h>

#include <data/cbitmapmanager.h>
#include <data/projects/cxmmbmanager.h>
#include <widgets/controls/celidedlabel.h>
#include <widgets/ctools.h>
#include <widgets/lists/rowpictures.h>
#include <widgets/showwidgetbyname.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

namespace {

// The cards' looks, one sheet for all the cards of a view (a sheet per card
// or part, or one replaced later, is parsed and applied again for each card):
// the face by its "status" (the create card) and "face" (the chooser's plain
// face, a picture) properties, the title by "status" and "selected" (the
// chooser's current template). The small icons are pixmaps, not sheet
// images, which each card would read from its file again.
const char kCardStyle[] = R"(
CXmmbItem QWidget#widget_zxm_bak { border: 0px; border-image: url(:/style/blue/yingyong/xmmb.png); }
CXmmbItem QWidget#widget_zxm_bak[status="xj"] { border-image: none; background-color: rgba(245,245,245,1); border-radius: 6px; }
CXmmbItem QWidget#widget_zxm_bak[face="plain"] { border-image: none; background-color: rgb(255, 255, 255); border: 0px; }
CXmmbItem QWidget#widget_zxm_bak[face="plain"]:hover { background-color: #F0FAFF; border: 0px; }
CXmmbItem QWidget#widget_zxm_bak[face="picture"] { background-color: rgba(255, 255, 255, 0); border: 0px; border-image: none; }
CXmmbItem QWidget#widget_bag[picture="true"] { background-color: rgba(255, 255, 255, 0); border: 0px; image: url(:); }
CXmmbItem QLabel#label_title { font: 63 14px "微软雅黑"; color: white; }
CXmmbItem QLabel#label_title:hover { color: #666666; }
CXmmbItem QLabel#label_title[status="xj"] { color: #333333; }
CXmmbItem QLabel#label_title[status="xj"]:hover { color: #409cf2; }
CXmmbItem QLabel#label_title[selected="true"], CXmmbItem QLabel#label_title[selected="true"]:hover { font: 63 14px "微软雅黑"; color: rgba(255, 255, 255, 150); background-color: rgba(255, 255, 255, 0); image: url(:/style/blue/yingyong/check.png); font-weight: 400; }
CXmmbItem QPushButton#ydxmmbButton { border: 0px; }
)";

// A part's look follows a property of it: restyle the one part, and only
// once it has been styled.
void setLookProperty(QWidget *part, const char *name, const QVariant &value)
{
    // Filling a card with the same data again ends here, so an unchanged look costs no restyling.
    if (part->property(name) == value)
        return;
    part->setProperty(name, value);
    // Qt polishes a widget before it is first shown, and the sheet then reads the property stored
    // above, so nothing more is needed yet.
    if (!part->testAttribute(Qt::WA_WState_Polished))
        return;
    // Property selectors are matched when a widget is polished. Without this pair the new value
    // would be stored but the old look would stay.
    part->style()->unpolish(part);
    part->style()->polish(part);
    part->update();
}

} // namespace

// The object names given here are the selectors of kCardStyle and must change together with it.
// The card sets no sheet of its own, so outside a view that carries cardStyleSheet() it has none
// of these looks.
CXmmbItem::CXmmbItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CXmmbItem"));
    setFixedSize(kWidth, kHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_bag = new QWidget(this);
    m_bag->setObjectName(QStringLiteral("widget_bag"));
    auto *bagColumn = new QVBoxLayout(m_bag);
    bagColumn->setContentsMargins(0, 0, 0, 0);
    m_face = new QWidget(m_bag);
    m_face->setObjectName(QStringLiteral("widget_zxm_bak"));
    // A plain QWidget paints the background and border of a sheet only with this attribute set.
    m_face->setAttribute(Qt::WA_StyledBackground);
    bagColumn->addWidget(m_face);
    outer->addWidget(m_bag);

    auto *row = new QHBoxLayout(m_face);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(5);
    m_createIcon = new QWidget(m_face);
    m_createIcon->setObjectName(QStringLiteral("widget_cj"));
    m_createIcon->setFixedWidth(50);
    auto *createRow = new QHBoxLayout(m_createIcon);
    createRow->setContentsMargins(0, 0, 0, 0);
    auto *createLabel = new QLabel(m_createIcon);
    createLabel->setObjectName(QStringLiteral("label_cjmb"));
    createLabel->setFixedSize(20, 20);
    createLabel->setAlignment(Qt::AlignCenter);
    createLabel->setPixmap(rowpictures::original(QStringLiteral(":/style/blue/yingyong/xjxmmb.png")));
    createRow->addStretch();
    createRow->addWidget(createLabel);
    m_title = new CElidedLabel(m_face);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setCursor(Qt::PointingHandCursor);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setText(QStringLiteral("模板名称"));
    m_moveHolder = new QWidget(m_face);
    m_moveHolder->setObjectName(QStringLiteral("widget_ydxmmb"));
    m_moveHolder->setFixedWidth(20);
    auto *moveColumn = new QVBoxLayout(m_moveHolder);
    moveColumn->setContentsMargins(0, 14, 0, 0);
    m_moveButton = new QPushButton(m_moveHolder);
    m_moveButton->setObjectName(QStringLiteral("ydxmmbButton"));
    m_moveButton->setFixedSize(20, 20);
    m_moveButton->setCursor(Qt::PointingHandCursor);
    m_moveButton->setIcon(QIcon(rowpictures::original(QStringLiteral(":/style/blue/yingyong/ydxmmb.png"))));
    m_moveButton->setIconSize(QSize(20, 20));
    moveColumn->addWidget(m_moveButton);
    moveColumn->addStretch();
    row->addWidget(m_createIcon);
    row->addWidget(m_title, 1);
    row->addWidget(m_moveHolder, 0, Qt::AlignTop);
    // Hidden widgets take no room in the row, so the title, the only stretching part, gets the
    // full width between the margins until one of them is shown.
    m_createIcon->hide();
    m_moveHolder->hide();

    // The filter sits on the face, so it also sees presses that children ignore and Qt passes up.
    // The move button accepts its own presses, so a click on it does not open the details.
    m_face->installEventFilter(this);
    connect(m_moveButton, &QPushButton::clicked, this, &CXmmbItem::onBtnYdxmmbClicked);
    connect(
        CBitMapManager::instance(), &CBitMapManager::signal_updatebitmap, this, &CXmmbItem::onUpdateBitMap);
}

// The sheet holds a font name outside ASCII, so it has to be decoded as UTF-8.
QString CXmmbItem::cardStyleSheet()
{
    return QString::fromUtf8(kCardStyle);
}

void CXmmbItem::setTemplateData(qint64 templateId, qint64 categoryId, qint64 pictureId)
{
    // Only a changed picture id touches the picture. Going from picture 7 to 9 drops the pixmap
    // and sets the pending flag, going from 7 to 0 drops it and asks for nothing, and 7 again
    // keeps what is shown. The comparison needs the old id, so m_pictureId is assigned last.
    if (pictureId != m_pictureId) {
        // A card shown again for another template drops the picture it
        // showed; the new one is asked for at the next paint.
        if (!m_picture.isNull()) {
            // The pixmap and both properties go together: with the face still in its picture look
            // and no pixmap left, the card would be see-through with nothing behind it.
            m_picture = QPixmap();
            setLookProperty(m_bag, "picture", false);
            setLookProperty(m_face, "face", QString());
        }
        m_picturePending = pictureId != 0;
    }
    m_templateId = templateId;
    m_categoryId = categoryId;
    m_pictureId = pictureId;
}

void CXmmbItem::setTemplateName(const QString &name)
{
    m_title->setElidedText(name);
}

QString CXmmbItem::templateName() const
{
    return m_create ? QString() : m_title->toolTip();
}

// Both directions wipe the title and its tool tip, which is where templateName() reads the full
// name. On leaving create mode the name must therefore be set after this call, as the grid's
// fillCard() does.
void CXmmbItem::setCreateMode(bool create)
{
    m_create = create;
    m_title->setToolTip(QString());
    m_title->setText(create ? QStringLiteral("创建模板") : QString());
    m_title->setAlignment(create ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    m_createIcon->setVisible(create);
    const QString status = create ? QStringLiteral("xj") : QString();
    setLookProperty(m_title, "status", status);
    setLookProperty(m_face, "status", status);
}

void CXmmbItem::setSelected(bool selected, bool notify)
{
    Q_UNUSED(notify)
    m_current = selected;
    if (selected)
        setLookProperty(m_title, "selected", true);
    else
        setLookProperty(m_face, "face", QStringLiteral("plain"));
}

bool CXmmbItem::eventFilter(QObject *watched, QEvent *event)
{
    // Any mouse button counts, and the watched object is checked so that only presses delivered to
    // the face open the dialog.
    if (watched == m_face && event->type() == QEvent::MouseButtonPress)
        openDetails();
    // The press goes on as usual.
    return QWidget::eventFilter(watched, event);
}

CXmmbInfoWidget *CXmmbItem::openDetails()
{
    auto *dialog = qobject_cast<CXmmbInfoWidget *>(
        ShowWidgetByName<CXmmbInfoWidget>(QStringLiteral("CXmmbInfoWidget")));
    if (!dialog)
        return nullptr;
    // The member's own templates open for editing, system ones read-only;
    // the create card opens an empty editor in its category.
    dialog->setTemplate(m_templateId, m_categoryId, m_kind == 0);
    // On the create card templateName() is empty, so the editor does not start with the card's
    // caption as a name.
    dialog->setTemplateName(templateName());
    if (m_chooser) {
        dialog->setUseMode(true);
        connect(dialog, &CXmmbInfoWidget::signal_xmmbselected, this, &CXmmbItem::onXmmbSelected);
    }
    return dialog;
}

void CXmmbItem::onXmmbSelected()
{
    emit signal_xmmbselected(m_templateId, templateName());
}

void CXmmbItem::enterEvent(QEvent *event)
{
    // The holder starts hidden, so the create card (id 0), system templates and cards in the
    // chooser never get the button by hovering.
    if (movable())
        m_moveHolder->show();
    QWidget::enterEvent(event);
}

void CXmmbItem::leaveEvent(QEvent *event)
{
    if (movable())
        m_moveHolder->hide();
    QWidget::leaveEvent(event);
}

void CXmmbItem::onBtnYdxmmbClicked()
{
    // A move needs a second category: with one personal category the template has nowhere else to
    // go, while with two there is one target.
    if (CXmmbManager::instance()->templateCategories().personal.size() <= 1) {
        CTools::showTip(QStringLiteral("没有可移动的类目"));
        return;
    }
    if (auto *dialog
        = qobject_cast<CYdxmmbWidget *>(ShowWidgetByName<CYdxmmbWidget>(QStringLiteral("CYdxmmbWidget"))))
        dialog->setTemplate(m_templateId, m_categoryId);
}

// Takes the picture at card size if the manager can give it now. On false the card is left
// untouched, and onUpdateBitMap() tries again when the picture is announced.
bool CXmmbItem::takePicture()
{
    QPixmap picture;
    if (!CBitMapManager::instance()->getPixmap(m_pictureId, picture, kWidth, kHeight))
        return false;
    m_picture = picture;
    // Once the picture is there the default face goes.
    setLookProperty(m_bag, "picture", true);
    setLookProperty(m_face, "face", QStringLiteral("picture"));
    return true;
}

void CXmmbItem::onUpdateBitMap(qint64 pictureId)
{
    // The signal reaches every card, so each one picks out its own id. Id 0 means no picture and
    // must not match.
    if (m_pictureId == 0 || pictureId != m_pictureId)
        return;
    // The picture is cached now: take it and paint it.
    if (takePicture())
        update();
}

void CXmmbItem::paintEvent(QPaintEvent *event)
{
    // Ask once: the manager fetches a missing picture and announces it.
    if (m_pictureId != 0 && m_picturePending && isVisible()) {
        // Cleared before asking, so a picture that is not there yet is not requested again at each
        // repaint. If it is there, m_picture is set now and drawn in this same paint.
        m_picturePending = false;
        takePicture();
    }
    if (m_picture.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The rounded shape is filled first and then used as the clip, so the picture gets the same 6
    // pixel corners and the blue shows through its transparent parts. The pixmap is stretched to
    // the card if its size differs.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(outline, QColor(133, 191, 247));
    painter.setClipPath(outline);
    painter.drawPixmap(rect(), m_picture);
}
