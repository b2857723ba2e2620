// The global search in the main window's title bar: a magnifier button that
// opens a search line in its place. Every change of the typed text asks for
// the quick results and shows them in the tip panel under the box; Return
// opens the search page on its first tab, "更多搜索结果>" on the tab of its
// kind. A click anywhere but the line and the tip panel, another window
// becoming active or the application losing the activation closes the box.
//
// One box per main window; closeActiveSearch closes it from the result rows.
// GUI thread only.
#pragma once

#include <widgets/ccapturermanager.h>

#include <QWidget>

class CSearchLineEdit;
class QPushButton;

class CSearchControllerPanle : public QWidget, public ICaptureHandler
{
    Q_OBJECT
public:
    explicit CSearchControllerPanle(QWidget *parent = nullptr);
    ~CSearchControllerPanle() override;

    // The one box, null when none exists.
    static CSearchControllerPanle *activeBox();
    static void closeActiveSearch();

    void closeSearch();
    bool isOpen() const;
    QString keyword() const { return m_keyword; }
    CSearchLineEdit *lineEdit() const { return m_line; }
    QPushButton *searchButton() const { return m_button; }

    void handleCapturedWindow(QWidget *target) override;

public slots:
    void onBtnSearchClicked();
    void onTextChanged(const QString &text);
    void onLineEditSearch(const QString &text);
    void onLineEditFocusout();
    void onCkgdjgClicked(int kind);

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void openSearchPage(int tab);
    bool tipPanelVisible() const;

    CSearchLineEdit *m_line;
    QPushButton *m_button;
    QString m_keyword; // the last non-empty text typed
};
