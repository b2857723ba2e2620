// The log categories of the data managers, one per area, so that one area's
// debug lines can be turned on alone (QT_LOGGING_RULES="orv.data.projects.debug=true").
// Lines name the failed call; they never carry a request's headers or the
// user's token.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcData) // orv.data: what belongs to no one manager
Q_DECLARE_LOGGING_CATEGORY(lcDataUsers) // orv.data.users: the user, friends and contacts
Q_DECLARE_LOGGING_CATEGORY(lcDataProjects) // orv.data.projects: projects and their members
Q_DECLARE_LOGGING_CATEGORY(lcDataTeams) // orv.data.teams: companies
Q_DECLARE_LOGGING_CATEGORY(lcDataDepartments) // orv.data.departments: departments and statistics
Q_DECLARE_LOGGING_CATEGORY(lcDataChatGroups) // orv.data.chatgroups: discussion groups
Q_DECLARE_LOGGING_CATEGORY(lcDataMessages) // orv.data.messages: the notification store and pushes
Q_DECLARE_LOGGING_CATEGORY(lcDataPictures) // orv.data.pictures: head pictures
Q_DECLARE_LOGGING_CATEGORY(lcDocumentCenter) // orv.data.documents: the document hub and its kinds
Q_DECLARE_LOGGING_CATEGORY(lcDataTransfers) // orv.data.transfers: downloads, uploads, office files
Q_DECLARE_LOGGING_CATEGORY(lcDataShares) // orv.data.shares: share links
Q_DECLARE_LOGGING_CATEGORY(lcDataSearch) // orv.data.search
Q_DECLARE_LOGGING_CATEGORY(lcDataEmail) // orv.data.email: mail settings
Q_DECLARE_LOGGING_CATEGORY(lcBusiness) // orv.data.business: sales, bookkeeping, approvals
