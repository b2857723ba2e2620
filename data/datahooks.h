// The few places where a data manager must reach the user interface or the
// chat kit: a short tip, the may-I-enter notice of a project, and the remark
// names the chat windows show. The data library links no widget and no chat
// kit, so the program installs these functions at start-up (the tip is
// CTools::showTip without modality or parent; the notice opens CGoIntoWidget;
// the remark names go to CSessionWindowHelper::SetFriendAliases).
//
// Until a function is installed its calls only write a debug line, so the
// managers run unchanged in tests and tools without a screen.
//
// GUI thread only: installed before the first request and called from the
// managers' reply slots there; no lock.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <string>

namespace datahooks {

// A transient tip (the managers pass the service's or their own text).
using TipFunction = std::function<void(const QString &text)>;
void setTipFunction(TipFunction function);
void showTip(const QString &text);

// The project notice: its text, a picture style (empty: no picture and no
// contact button) and the person in charge (0 when none is named).
using ProjectNoticeFunction
    = std::function<void(const QString &text, const QString &style, qint64 personInCharge)>;
void setProjectNoticeFunction(ProjectNoticeFunction function);
void showProjectNotice(const QString &text, const QString &style, qint64 personInCharge);

// Remark names for the chat kit: person id as decimal text -> name in UTF-8.
using FriendAliasesFunction = std::function<void(const std::map<std::string, std::string> &aliases)>;
void setFriendAliasesFunction(FriendAliasesFunction function);
void setFriendAliases(const std::map<std::string, std::string> &aliases);

} // namespace datahooks
