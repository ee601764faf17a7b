/*
 * Checks the file helpers against a real temporary folder, and the path and name rules on plain
 * strings. The disk tests prepare their files with the fixture's own QFile code and read them back
 * the same way, so a fault in a helper's reading cannot hide one in its writing. Several tests
 * follow one set of files through successive steps, where each check relies on the state left by
 * the one before. The last test does the same with a Places object, whose drive mapping is set,
 * used and then removed.
 */
#include "platform/os/files.h"
#include "platform/os/places.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

using namespace gc::os;
using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts in an empty folder of
// its own, deleted with its contents when dir_ is destroyed.
class FilesTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return joinPath(dir_.path(), name); }
    // Creates the parent folders first, so a name may hold subfolders, and replaces any earlier
    // content. A failed ASSERT leaves only this helper: the calling test goes on with the failure
    // recorded.
    void write(const QString &name, const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes(const QString &name) const
    {
        QFile f(path(name));
        // The marker keeps a missing file apart from an empty one, which would also read as no
        // bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir_;
};

} // namespace

// Slashes at the joint are reduced to one, whichever side brings them, and an empty part adds
// none: an empty base gives the relative "b", not "/b".
TEST(Paths, JoinWithOneSeparator)
{
    EXPECT_EQ(joinPath(u"a"_s, u"b"_s), u"a/b");
    EXPECT_EQ(joinPath(u"a/"_s, u"b"_s), u"a/b");
    EXPECT_EQ(joinPath(u"a/"_s, u"/b"_s), u"a/b");
    EXPECT_EQ(joinPath(u"/"_s, u"b"_s), u"/b");
    EXPECT_EQ(joinPath(QString(), u"b"_s), u"b");
    EXPECT_EQ(joinPath({u"/srv"_s, u"2024"_s, QString(), u"GC1/"_s, u"GESTION.FDB"_s}), u"/srv/2024/GC1/GESTION.FDB");
}

TEST_F(FilesTest, FixedNamesAreFoundWhateverTheirCase)
{
    write(u"patch.txt"_s, "x");
    write(u"Image/12/3.jpg"_s, "x");
    EXPECT_EQ(findCaseInsensitive(dir_.path(), u"PATCH.TXT"_s), path(u"patch.txt"_s));
    EXPECT_EQ(findPathCaseInsensitive(dir_.path(), u"IMAGE/12/3.JPG"_s), path(u"Image/12/3.jpg"_s));
    // Missing: the asked spelling, so that a new file is written that way.
    EXPECT_EQ(findCaseInsensitive(dir_.path(), u"CONFIGS.INI"_s), path(u"CONFIGS.INI"_s));
    // Matching goes folder by folder. "IMAGE" is found as "Image"; nothing matches "13", so from
    // there on the asked spelling is kept.
    EXPECT_EQ(findPathCaseInsensitive(dir_.path(), u"IMAGE/13/1.JPG"_s), path(u"Image/13/1.JPG"_s));
    // The exact spelling wins over another case of the same name.
    write(u"PATCH.TXT"_s, "y");
    // On a case-sensitive file system patch.txt and PATCH.TXT now exist side by side, so the
    // choice between them matters.
    EXPECT_EQ(findCaseInsensitive(dir_.path(), u"PATCH.TXT"_s), path(u"PATCH.TXT"_s));
}

TEST_F(FilesTest, SmallTextFilesWholeWithOrWithoutFinalNewline)
{
    ASSERT_TRUE(writeTextFile(path(u"PATCH.TXT"_s), u"srv:/data/é.fdb"_s, FinalNewline::No));
    // The accented letter takes two bytes: the text is written as UTF-8. No newline follows,
    // whereas the call below, without the last argument, adds one.
    EXPECT_EQ(bytes(u"PATCH.TXT"_s), QByteArray("srv:/data/\xc3\xa9.fdb"));
    ASSERT_TRUE(writeTextFile(path(u"a.txt"_s), u"line"_s));
    EXPECT_EQ(bytes(u"a.txt"_s), QByteArray("line\n"));

    // Trimming removes spaces and line ends on both sides; without it the text comes back whole,
    // with its CR LF pairs unchanged.
    write(u"typed.txt"_s, "  host:path \r\n\r\n");
    EXPECT_EQ(readTextFile(path(u"typed.txt"_s), Trim::Yes), u"host:path"_s);
    EXPECT_EQ(readTextFile(path(u"typed.txt"_s)), u"  host:path \r\n\r\n"_s);
    // A missing file gives no value at all, which differs from an empty text. Writing does not
    // create missing folders: it returns false.
    EXPECT_FALSE(readTextFile(path(u"missing.txt"_s)).has_value());
    EXPECT_FALSE(writeTextFile(path(u"no/such/folder/x.txt"_s), u"x"_s));
}

TEST_F(FilesTest, RenameNeverOverwrites)
{
    write(u"Sigle.JPG"_s, "sigle");
    write(u"LOGO.JPG"_s, "logo");
    // The target exists, so the rename is refused and both files keep their content. Once the
    // target is removed, the same call succeeds.
    EXPECT_FALSE(renameNoOverwrite(path(u"Sigle.JPG"_s), path(u"LOGO.JPG"_s)));
    EXPECT_EQ(bytes(u"Sigle.JPG"_s), "sigle");
    EXPECT_EQ(bytes(u"LOGO.JPG"_s), "logo");

    ASSERT_TRUE(removeFile(path(u"LOGO.JPG"_s)));
    EXPECT_TRUE(renameNoOverwrite(path(u"Sigle.JPG"_s), path(u"LOGO.JPG"_s)));
    EXPECT_EQ(bytes(u"LOGO.JPG"_s), "sigle");
    EXPECT_FALSE(fileExists(path(u"Sigle.JPG"_s)));
    // Sigle.JPG has already been moved, so here the refusal comes from the missing source.
    EXPECT_FALSE(renameNoOverwrite(path(u"Sigle.JPG"_s), path(u"other.JPG"_s)));
}

TEST_F(FilesTest, DeletingAMissingFileIsFine)
{
    // True means that the file is not there afterwards, not that one was deleted.
    EXPECT_TRUE(removeFile(path(u"never-there"_s)));
    write(u"x"_s, "x");
    EXPECT_TRUE(removeFile(path(u"x"_s)));
    EXPECT_FALSE(fileExists(path(u"x"_s)));
}

TEST_F(FilesTest, FoldersAreCreatedOrRefusedAndRemovedOnlyWhenEmpty)
{
    createFolder(path(u"DATA/GC1"_s));
    EXPECT_TRUE(folderExists(path(u"DATA/GC1"_s)));
    write(u"file"_s, "x");
    // "file" is a regular file and cannot hold a folder. The failure is thrown, unlike the other
    // helpers in this test, which return false.
    EXPECT_THROW(createFolder(path(u"file/sub"_s)), OsError);

    write(u"DATA/GC1/GESTION.FDB"_s, "db");
    // A folder that still holds a file is left as it is, and the file with it.
    EXPECT_FALSE(removeFolderIfEmpty(path(u"DATA/GC1"_s)));
    EXPECT_EQ(bytes(u"DATA/GC1/GESTION.FDB"_s), "db");
    ASSERT_TRUE(removeFile(path(u"DATA/GC1/GESTION.FDB"_s)));
    EXPECT_TRUE(removeFolderIfEmpty(path(u"DATA/GC1"_s)));
    EXPECT_FALSE(folderExists(path(u"DATA/GC1"_s)));
}

TEST_F(FilesTest, CopiesOverwriteFilesAndTrees)
{
    write(u"src.fdb"_s, "new");
    // Longer than the new content on purpose: a copy that did not shorten the target would leave
    // the end of the old text behind "new".
    write(u"dst.fdb"_s, "old and longer");
    EXPECT_TRUE(copyFileOverwrite(path(u"src.fdb"_s), path(u"dst.fdb"_s)));
    EXPECT_EQ(bytes(u"dst.fdb"_s), "new");
    // A missing source must leave the existing target untouched.
    EXPECT_FALSE(copyFileOverwrite(path(u"missing"_s), path(u"dst.fdb"_s)));
    EXPECT_EQ(bytes(u"dst.fdb"_s), "new");

    write(u"tree/a.txt"_s, "a");
    write(u"tree/sub/b.txt"_s, "b");
    QDir().mkpath(path(u"tree/empty"_s));
    // The target tree already exists with an older a.txt: the copy goes into it and replaces the
    // file. The empty folder must be copied too.
    write(u"copy/a.txt"_s, "stale");
    EXPECT_TRUE(copyTree(path(u"tree"_s), path(u"copy"_s)));
    EXPECT_EQ(bytes(u"copy/a.txt"_s), "a");
    EXPECT_EQ(bytes(u"copy/sub/b.txt"_s), "b");
    EXPECT_TRUE(folderExists(path(u"copy/empty"_s)));
}

TEST(Names, SanitisedNamesStayInTheirFolder)
{
    struct Case {
        const char16_t *name;
        const char16_t *safe;
    };
    // Separators, reserved characters, control characters and the Unicode line separator each
    // become "_", and leading dots are dropped. So "../../etc/passwd" loses its first two dots and
    // its slashes turn into underscores, giving "_.._etc_passwd". Accented and Arabic letters
    // stay. If nothing is left, the name is "_".
    const std::vector<Case> cases = {
        {u"Facture 12.pdf", u"Facture 12.pdf"},
        {u"../../etc/passwd", u"_.._etc_passwd"},
        {u"..\\..\\x", u"_.._x"},
        {u".hidden", u"hidden"},
        {u"a:b*c?d\"e<f>g|h", u"a_b_c_d_e_f_g_h"},
        {u"tab\there\nnl", u"tab_here_nl"},
        {u"line\u2028sep", u"line_sep"},
        {u"Société Générale", u"Société Générale"},
        {u"شركة", u"شركة"},
        {u"...", u"_"},
        {u"", u"_"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sanitizeFileName(QStringView(c.name)), QStringView(c.safe))
            << QString::fromUtf16(c.name).toStdString();
}

// Exactly four ASCII digits, with no check of the range: "0000" passes. Arabic digits are refused
// although Unicode counts them as digits.
TEST(Names, YearsHaveFourDigits)
{
    for (const char16_t *y : {u"2024", u"0000", u"1999"})
        EXPECT_TRUE(isFourDigitYear(QStringView(y))) << QString::fromUtf16(y).toStdString();
    for (const char16_t *y : {u"", u"24", u"20245", u"20a4", u"../x", u" 2024", u"٢٠٢٤"})
        EXPECT_FALSE(isFourDigitYear(QStringView(y))) << QString::fromUtf16(y).toStdString();
}

TEST(Places, WindowsPathsMapThroughDrivesOrCountAsMissing)
{
    struct Case {
        const char16_t *path;
        bool windows;
    };
    // A drive is one letter and a colon, followed by a slash, a backslash or nothing, so "C:x" and
    // "1:\\x" do not count. Two leading backslashes mark a network share.
    const std::vector<Case> kinds = {
        {u"C:\\EXPORT\\a.xls", true},
        {u"d:/photos/a.jpg", true},
        {u"E:", true},
        {u"\\\\server\\share\\a.jpg", true},
        {u"/home/user/a.jpg", false},
        {u"photos/a.jpg", false},
        {u"1:\\x", false},
        {u"C:x", false},
        {u"", false},
    };
    for (const auto &c : kinds)
        EXPECT_EQ(Places::isWindowsPath(QStringView(c.path)), c.windows) << QString::fromUtf16(c.path).toStdString();

    QTemporaryDir dir;
    QDir().mkpath(dir.path() + u"/Photos"_s);
    QFile photo(dir.path() + u"/Photos/a.jpg"_s);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();

    Places places;
    // The drive is given as "d:" and asked for as "D": case and colon do not matter. The rest of
    // the path is put under the mapped folder with its backslashes turned into slashes.
    places.mapDrive(u"d:"_s, dir.path());
    EXPECT_EQ(places.mountPoint(u"D"_s), dir.path());
    EXPECT_EQ(places.localPath(u"D:\\Photos\\a.jpg"_s), dir.path() + u"/Photos/a.jpg"_s);
    EXPECT_TRUE(places.fileExists(u"D:\\Photos\\a.jpg"_s));
    EXPECT_TRUE(places.fileExists(dir.path() + u"/Photos/a.jpg"_s));
    EXPECT_FALSE(places.fileExists(u"E:\\Photos\\a.jpg"_s)); // unmapped drive
    EXPECT_FALSE(places.fileExists(u"\\\\server\\Photos\\a.jpg"_s));
    // An empty folder removes the mapping, after which the same photo counts as missing.
    places.mapDrive(u"D"_s, QString());
    EXPECT_FALSE(places.fileExists(u"D:\\Photos\\a.jpg"_s));

    places.setExportFolder(u"/opt/gc/EXPORTS"_s);
    // Only the file name of the old path is kept; drive and folder give way to the export folder.
    EXPECT_EQ(places.exportPath(u"C:\\EXPORT\\Liste.xls"_s), u"/opt/gc/EXPORTS/Liste.xls");
}
