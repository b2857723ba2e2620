// UploadEntry: one queued upload of the upload dialog, a plain value. The
// dialog fills one for each picked or dropped path and hands each row a copy,
// which the row reads only to upload the file again.
#pragma once

#include <QMetaType>
#include <QString>

struct UploadEntry
{
    int isFolder = 0; // 1: a folder was picked and its zip is uploaded
    QString name; // the file or folder name as picked
    QString path; // the file itself, or the folder's temporary zip
    QString guid; // "{...}": names the upload, its row and its requests
    bool packing = false; // the folder's zip is still being written

    // One upload is one guid; the other fields do not take part.
    bool operator==(const UploadEntry &other) const { return guid == other.guid; }
    bool operator!=(const UploadEntry &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(UploadEntry)
