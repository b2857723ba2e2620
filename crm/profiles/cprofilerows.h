// The editable rows of the customer profile dialog: a contact person
// (CLXRItem: name and mobile phone) and a shareholder (CGDXXItem: name and
// share proportion). The first row of a list carries the add button, every
// further row the delete button; the dialog adds and removes rows on their
// signals. Each row gives its content as one escaped object text
// (customertexts). A loaded value is shown whole: an edit's maximum length
// grows to fit it rather than cutting it.
//
// GUI thread only.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// Shows a stored value whole: the edit's maximum length grows to fit it.
void showWholeText(QLineEdit *edit, const QString &text);

class CProfileRowBase : public QWidget
{
    Q_OBJECT
public:
    void setAddMode(bool addMode);
    bool isAddMode() const;
    // Stores the id and shows the values unchanged (no validator judges
    // them, no maximum length cuts them).
    void setData(const QString &id, const QString &name, const QString &second);
    QString id() const { return m_id; }

    QLineEdit *nameEdit() const { return m_name; }
    QLineEdit *secondEdit() const { return m_second; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }

public slots:
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();

protected:
    CProfileRowBase(const QString &nameCaption, const QString &secondCaption, int secondMaxLength,
        bool addMode, QWidget *parent);
    virtual void added() = 0;
    virtual void deleted() = 0;

private:
    QString m_id;
    QLineEdit *m_name;
    QLineEdit *m_second;
    QPushButton *m_add;
    QPushButton *m_delete;
};

class CLXRItem : public CProfileRowBase
{
    Q_OBJECT
public:
    explicit CLXRItem(bool addMode = false, QWidget *parent = nullptr);
    // The contact's text; empty (after the tip "请输入正确的手机号!") when
    // the phone has 1 to 10 digits. Nothing typed gives empty values.
    QString jsonText() const;

signals:
    void signal_addLxr();
    void signal_delLxr();

protected:
    void added() override { emit signal_addLxr(); }
    void deleted() override { emit signal_delLxr(); }
};

class CGDXXItem : public CProfileRowBase
{
    Q_OBJECT
public:
    explicit CGDXXItem(bool addMode = false, QWidget *parent = nullptr);
    // The shareholder's text; empty when the name or the proportion is.
    QString jsonText() const;

signals:
    void signal_addGdxx();
    void signal_delGdxx();

protected:
    void added() override { emit signal_addGdxx(); }
    void deleted() override { emit signal_delGdxx(); }
};
