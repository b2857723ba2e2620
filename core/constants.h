// Constant texts shared by the Qt client: the keys of the request call tag
// and of the request and reply maps, the texts of the file-operation menu,
// the weekday characters and the browser path named in one message.
//
// Each constant is defined once (constants.cpp) and never assigned. They are
// built during static initialisation; nothing reads them before main() runs.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

// Keys of the call tag that every request carries.
extern const QString kTagKey; // "tag": the caller's own tag, handed back with the reply
extern const QString kTypeKey; // "type": the request kind (MethodType)
extern const QString kAttachKey; // "attach": the transfer key of a streamed download

// Keys of request parameters and replies.
extern const QString kTokenKey; // the user's token among the request parameters
extern const QString kReplyTokenKey; // the token inside the data of the login reply
extern const QString kDataKey;
extern const QString kCodeKey;
extern const QString kResultKey;
extern const QString kUserNameKey;
extern const QString kPassWordKey;
extern const QString kValiCodeKey;
extern const QString kTypeFlagKey;
extern const QString kPidKey;

// Texts of the file-operation menu. The position of a text is the operation id
// of the document permission rules: 11 and 13, and 15 and 16, show the same
// text but are distinct operations, and 25 is an empty separator entry.
constexpr int kFileOperationCount = 27;
extern const std::array<QString, kFileOperationCount> kFileOperationTexts;

// "一" .. "日": the label of a date is kWeekdayNames[date.dayOfWeek() - 1].
extern const QStringList kWeekdayNames;

// Browser named in the main window's message when its browser process fails.
extern const QString kIePathX86;
