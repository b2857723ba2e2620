// The Qt half of the program's start: runQtClient builds the application,
// installs the Chinese translation and locale of Qt's own texts, applies the style
// "blue", reads config.ini and opens the login window, then runs the event
// loop, which is the only GUI loop of the process (the messaging kit's windows
// and tasks for its thread 0 run in it too).
//
// CQtClientSession is what runQtClient builds around the loop, in the same
// order; the end-to-end test builds one inside its own QApplication so that
// the client starts there exactly as the program does.
//
// GUI thread (the process's first thread) only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CConfigManager;
class CHeapReturn;
class QLocale;
class QTranslator;

// Builds the application (never deleted), runs the start-up and the event
// loop; returns the loop's exit code.
int runQtClient();

// Sets the style sheet ":/style/<name>/<name>.css" (read as UTF-8, up to a
// zero byte) and the application font "微软雅黑". A missing sheet changes
// nothing at all.
void applyStyle(const QString &name);

// 0 when this call took the single-instance marker of `key`, -1 otherwise
// (another running copy holds it, or this process took it before). The
// marker ends with the process, however it ends.
int acquireSingleInstance(const char *key);

// The path of "qt_zh_CN.qm": the working folder's when there is one, else
// Qt's translations folder's; empty when neither has it.
QString chineseTranslationPath();

// Gives the online-office check (COfficeHelper) its widgets: the loading
// dialog while the check travels and the tip for a document that cannot be
// edited online or is large. The session installs them.
void installOfficeDialogs();

class CQtClientSession
{
public:
    // The IM window toolkit, translator, the Chinese locale, pictures at the
    // screen's scale, style, configuration, the office check's dialogs, login
    // window and, at the first start after a crash, the crash notice over it;
    // the heap given back after windows close (CHeapReturn); a QApplication
    // must exist.
    CQtClientSession();
    // Destroys the configuration manager, then gives back the former locale
    // and picture scaling and removes the translator.
    ~CQtClientSession();

    // The login window opened at the start, while it exists.
    QWidget *loginWindow() const { return m_loginWindow; }

private:
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QLocale> m_formerLocale;
    bool m_formerHighDpiPixmaps = false;
    std::unique_ptr<CConfigManager> m_config;
    QPointer<QWidget> m_loginWindow;
    std::unique_ptr<CHeapReturn> m_heapReturn;
};
