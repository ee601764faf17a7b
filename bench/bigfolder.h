#pragma once
// The five-year folder of the benchmarks (gc-bigfolder with its defaults: 200,000 documents,
// over a million lines, side documents), made once under the benchmark cache and kept between
// runs. Benchmarks that write to it work on a copy.
// Needs GC_BIGFOLDER_PROGRAM and GC_BENCH_CACHE.

#include "core/database/installation.h"
#include "core/database/update.h"
#include "platform/db/connection.h"
#include "platform/db/fbenv.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace gcbench {

inline QString benchCache() { return QStringLiteral(GC_BENCH_CACHE); }
inline QString bigFolderRoot() { return QDir(benchCache()).filePath(QStringLiteral("bigfolder-5y")); }

// The engine of every benchmark process: one root under the cache, shared with the generator.
inline void setUpEngine()
{
    gc::db::setupSharedEngine({QDir(benchCache()).filePath(QStringLiteral("firebird")), {}, {}});
}

// A folder copied from another cache keeps the PATCH.TXT written at its first sign-in there,
// which names the other copy: the sign-in would then open that copy's database. Such a file is
// removed, and the first sign-in writes it again for this place.
inline void forgetForeignPatchFile(const QString &root)
{
    QFile patch(QDir(root).filePath(QStringLiteral("PATCH.TXT")));
    if (!patch.open(QIODevice::ReadOnly))
        return;
    const QString text = QString::fromUtf8(patch.readAll()).trimmed();
    patch.close();
    const QString folder = text.section(QLatin1Char(':'), 1);
    if (QFileInfo(folder).canonicalFilePath() != QFileInfo(root).canonicalFilePath())
        patch.remove();
}

// Runs gc-bigfolder on `root`, with `more` after it (the generator's optional arguments); false,
// the folder removed, when it failed.
inline bool runGenerator(const QString &root, const QStringList &more = {})
{
    QProcess gen;
    gen.setProcessEnvironment(gc::db::engineEnvironment());
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral(GC_BIGFOLDER_PROGRAM), QStringList {root} + more);
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        QDir(root).removeRecursively();
        return false;
    }
    return true;
}

// Makes the folder when it is not there yet; false when the generator failed.
inline bool ensureBigFolder()
{
    const QString root = bigFolderRoot();
    if (QFileInfo::exists(QDir(root).filePath(QStringLiteral("bigfolder-made.txt")))) {
        forgetForeignPatchFile(root);
        return true;
    }
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    std::fprintf(stderr, "Making the five-year folder in %s...\n", qPrintable(root));
    return runGenerator(root);
}

// The folder as five years of daily sign-ins leave it: every document before today validated.
// A folder an earlier generator made has none validated, and the first sign-in timed on it
// would validate 200,000 documents at once, the next one collect their old versions. Both are
// done here, untimed: the second pass of the validation reads the rows the first one left
// behind in its index and collects them. On a folder already in that state both passes find
// nothing to do.
inline void settleBigFolder()
{
    gc::db::Connection folder;
    folder.setDatabase(gc::core::folderDatabasePath(bigFolderRoot(), 1));
    folder.connect();
    for (int pass = 0; pass < 2; ++pass)
        gc::core::runDailyValidation(folder, QDate::currentDate());
    folder.close();
}

// The engine set up and the folder made: the start of every benchmark on it. False, with the
// message written, when the generator failed.
inline bool setUpBigFolder()
{
    setUpEngine();
    if (!ensureBigFolder()) {
        std::fprintf(stderr, "gc-bigfolder failed\n");
        return false;
    }
    settleBigFolder();
    return true;
}

// A copy of the folder's installation in `to`, for a benchmark that posts into it.
inline bool copyBigFolder(const QString &to)
{
    const QDir from(bigFolderRoot());
    QDirIterator it(from.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = QDir(to).filePath(from.relativeFilePath(file));
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace gcbench
