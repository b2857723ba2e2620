// CFylxListItem: one expense category as a list row: its icon and name and,
// in the category dialog (mode 0), a rename and a delete button; the picker's
// popup shows the plain row (mode 1). Renaming happens in place in a name
// box; the row shows the new name at once and takes the old one back when
// the service refuses. Deleting asks first and sends; the row goes when the
// manager reports the category gone.
//
// GUI thread only.
#pragma once

#include <core/records/bookkeepingrecords.h>

#include <QVariant>
#include <QVariantMap>
#include <QWidget>

class CLineEdit;
class QLabel;
class QPushButton;

class CFylxListItem : public QWidget
{
    Q_OBJECT
public:
    explicit CFylxListItem(QWidget *parent = nullptr);

    void setMode(int mode, int kind);
    void setConsumptionType(const ConsumptionTypeBean &category);
    void showNameEditor(bool show);

    qint64 categoryId() const { return m_id; }
    QString name() const { return m_name; }
    QString iconStyle() const;
    CLineEdit *nameEditor() const { return m_nameEditor; }
    QWidget *buttonsWidget() const { return m_buttons; }

public slots:
    void onBtnEditClicked();
    void onBtnDeleteClicked();
    void onEditingFinished();
    void onDeleteSelected();

private:
    void onRenameReply(qint64 categoryId, bool ok, const QString &message);

    qint64 m_id = 0;
    qint64 m_projectId = 0;
    int m_mode = 1;
    int m_kind = 0;
    QString m_name;
    // The name before a rename the service has not answered yet.
    QString m_nameBeforeRename;
    QWidget *m_body;
    QLabel *m_icon;
    QLabel *m_nameLabel;
    QWidget *m_buttons;
    CLineEdit *m_nameEditor = nullptr;
};
