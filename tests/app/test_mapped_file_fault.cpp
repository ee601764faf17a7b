// A file mapped into memory on a disk that another program has just filled: the first write to a
// page not yet on the disk ends the process (SIGBUS), as the engine's lock tables did. The program
// says why, in the failure log and through the program it starts in its place, instead of
// vanishing. The fault is real: a process of its own (this test binary run again on its disabled
// test) maps a file on a small file system of the test's own, fills it, then writes.
#include "app/startup.h"
#include "platform/hooks/failurelog.h"
#include "tests/platform/ui/widgettest.h"
#include "tests/support/smalldisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr const char *kShown = "MESSAGE MONTRE A L'UTILISATEUR";
constexpr long kMapped = 1 << 20;

QString env(const char *name) { return QString::fromLocal8Bit(qgetenv(name)); }

} // namespace

TEST(MappedFileFaultProgram, DISABLED_WritesToAMappedFileOnAFullDisk)
{
    const QString disk = env("GC_FAULT_DISK");
    if (disk.isEmpty())
        GTEST_SKIP() << "the program of MappedFileFault.TheProgramSaysWhyItStopsInsteadOfVanishing";
    gc::app::installMappedFileFaultHandler(env("GC_FAULT_LOG"), QStringLiteral("/bin/echo"),
                                           {QString::fromLatin1(kShown)});
    // The lock table as the engine makes it: a file of the right length, no page written yet.
    const QByteArray table = QFile::encodeName(QDir(disk).filePath(QStringLiteral("fb_lock_table")));
    const int fd = ::open(table.constData(), O_RDWR | O_CREAT, 0660);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kMapped), 0);
    auto *pages = static_cast<char *>(::mmap(nullptr, kMapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(pages, MAP_FAILED);
    // Another program takes the rest of the disk.
    {
        QFile filler(QDir(disk).filePath(QStringLiteral("autre.bin")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    for (long i = 0; i < kMapped; i += 4096)
        pages[i] = 1;
    std::printf("every page written\n");
}

TEST(MappedFileFault, TheProgramSaysWhyItStopsInsteadOfVanishing)
{
    gc::uitest::ensureQtApp();
    gc::test::SmallDisk disk(QStringLiteral("2m"));
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    gc::test::TempDir logs;
    QProcess program;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("GC_FAULT_DISK"), disk.path());
    e.insert(QStringLiteral("GC_FAULT_LOG"), logs.path());
    program.setProcessEnvironment(e);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=MappedFileFaultProgram.DISABLED_WritesToAMappedFileOnAFullDisk"),
                   QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(program.waitForFinished(60000));
    const QString out = QString::fromUtf8(program.readAll());
    ASSERT_FALSE(out.contains(QStringLiteral("every page written"))) << "no fault: " << out.toStdString();
    // Not killed by the signal: the program started in its place ran and ended.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(program.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromLatin1(kShown))) << out.toStdString();
    EXPECT_TRUE(out.contains(gc::app::mappedFileFaultText())) << out.toStdString();
    QFile log(QDir(logs.path()).filePath(QString::fromLatin1(gc::hooks::kFailureLogName)));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(gc::app::mappedFileFaultText()));
}
