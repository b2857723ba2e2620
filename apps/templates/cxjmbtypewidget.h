// CXjmbTypeWidget: the dialog that adds a category of the member's own
// templates or, given a category id, renames one. It sends one request to
// the template manager and closes; the category list follows the manager.
// GUI thread only.
#pragma once

#include <widgets/dialogs/cuserdialog.h>

class QLabel;
class QLineEdit;
class QPushButton;

class CXjmbTypeWidget : public CUserDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 30;

    explicit CXjmbTypeWidget(QWidget *parent = nullptr);

    // A category id other than 0 renames that category.
    void setCategoryId(qint64 id);
    void setCategoryName(const QString &name);

    QLineEdit *nameEdit() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    QString title() const;

public slots:
    void onNameTextChanged(const QString &text);
    void onOkBtnClicked();

private:
    qint64 m_categoryId = 0;
    QLabel *m_title = nullptr;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
};
