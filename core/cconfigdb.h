// The user's six on/off preferences, kept in row 0 of config_table of
// filesdb.db.
//
// Nothing is cached: every getter reads the row, so a value written by a
// setter is seen by the next getter anywhere in the process. A database that
// cannot be read, or a missing row 0, reads every preference as on; a setter
// that fails (or finds no row 0) changes nothing. Used on the GUI thread; the
// store holds no state besides the database.
#pragma once

#include <QObject>

class CSqlDB;

class CConfigDB : public QObject
{
    Q_OBJECT
public:
    // The process-wide store over CSqlDB::instance(), created on first use.
    static CConfigDB *instance();

    // A store over a given database (which must outlive it).
    explicit CConfigDB(CSqlDB *db, QObject *parent = nullptr);

    // The alert tone for new messages.
    bool tone() const;
    void setTone(bool on);

    // The documents pages' tip; copied at start-up into g_lookTip.
    bool lookTip() const;
    void setLookTip(bool on);

    // Closing the main window quits (true) or hides it to the tray (false).
    bool exitOnClose() const;
    void setExitOnClose(bool on);

    // The close prompt's "keep my choice"; written only.
    void setSaveExit(bool on);

    // The tray avatar flashes on new messages.
    bool newsFlash() const;
    void setNewsFlash(bool on);

    // The message balloon shows task-activity notices.
    bool balloonTip() const;
    void setBalloonTip(bool on);

private:
    bool readFlag(const char *column) const;
    void writeFlag(const char *column, bool on) const;

    CSqlDB *m_db;
};
