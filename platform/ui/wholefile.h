// An export written whole or not at all: the old file stays until every
// byte of the new one has reached the disk.
#pragma once

#include "filesizesignal.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace tw {

inline bool WriteFileWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr)
{
    const IgnoreFileSizeSignal quiet;
    QSaveFile f(path);
    // A write the buffer took can still fail when it reaches the disk, and
    // commit would put that short file in place of the old one.
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush() && f.commit();
    if (!ok) {
        if (error)
            *error = f.errorString();
        f.cancelWriting();
    }
    return ok;
}

} // namespace tw
