// CXmmbItem: the card of one project template in the template grid (and in
// the template chooser): the template's picture, or the default face until
// it arrives, with the name over it. The grid's first card in the member's
// own categories is the create card. A hovered card of the member's own
// shows a move button. The picture manager is asked once per picture; the
// card repaints when the picture arrives. Its looks are the sheet of the view
// that holds it (cardStyleSheet). GUI thread only.
#pragma once

#include <widgets/lists/iselectableitem.h>

#include <QPixmap>
#include <QWidget>

class CElidedLabel;
class CXmmbInfoWidget;
class QPushButton;

class CXmmbItem : public QWidget, public ISelectAbleItem
{
    Q_OBJECT
public:
    static constexpr int kWidth = 188;
    static constexpr int kHeight = 146;

    explicit CXmmbItem(QWidget *parent = nullptr);

    // The looks of the cards, set once on the view that holds them.
    static QString cardStyleSheet();

    void setTemplateData(qint64 templateId, qint64 categoryId, qint64 pictureId);
    void setKind(int kind) { m_kind = kind; }
    void setTemplateName(const QString &name);
    void setCreateMode(bool create);
    void setChooserMode(bool chooser) { m_chooser = chooser; }

    qint64 templateId() const { return m_templateId; }
    qint64 categoryId() const { return m_categoryId; }
    qint64 pictureId() const { return m_pictureId; }
    bool isCreateCard() const { return m_create; }
    bool hasPicture() const { return !m_picture.isNull(); }
    // The full name (the title's tool tip); empty on the create card.
    QString templateName() const;
    QWidget *moveButtonHolder() const { return m_moveHolder; }
    QPushButton *moveButton() const { return m_moveButton; }

    // Opens the details dialog as a press on the card does.
    CXmmbInfoWidget *openDetails();

    void setSelected(bool selected, bool notify = false) override;
    bool isSelected() override { return true; }
    // Shown as the template the new-project dialog holds (setSelected(true)).
    bool isCurrentTemplate() const { return m_current; }

signals:
    void signal_xmmbselected(qint64 templateId, const QString &name);

public slots:
    void onBtnYdxmmbClicked();
    void onUpdateBitMap(qint64 pictureId);
    void onXmmbSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool takePicture();
    bool movable() const { return m_kind == 0 && m_templateId != 0 && !m_chooser; }

    qint64 m_templateId = 0;
    qint64 m_categoryId = 0;
    qint64 m_pictureId = 0;
    int m_kind = 0;
    bool m_create = false;
    bool m_chooser = false;
    bool m_picturePending = false;
    bool m_current = false;
    QPixmap m_picture;
    QWidget *m_bag = nullptr;
    QWidget *m_face = nullptr;
    QWidget *m_createIcon = nullptr;
    CElidedLabel *m_title = nullptr;
    QWidget *m_moveHolder = nullptr;
    QPushButton *m_moveButton = nullptr;
};
