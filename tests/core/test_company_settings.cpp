// The company settings' table (core/company.h) against the schema's CREATE TABLE SOCIETE, and its
// accessors on a real folder: the stored value, the fallback of a null, of a folder not open.

#include "core/company.h"
#include "core/data.h"
#include "core/database/schema.h"
#include "tests/core/coretestsupport.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using gc::core::Company;
using gc::core::CompanySetting;

namespace {

struct SchemaColumn {
    QString type;         // first word of the type: VARCHAR, SMALLINT, MONY...
    QString defaultValue; // empty without DEFAULT
};

// The columns of CREATE TABLE SOCIETE in the folder's creation script.
QMap<QString, SchemaColumn> schemaColumns()
{
    const QString script = gc::core::schemaScript(QStringLiteral("gestion/03_tables.sql"));
    const QRegularExpression table(QStringLiteral("CREATE TABLE SOCIETE \\((.*?)\\);"),
                                   QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = table.match(script);
    QMap<QString, SchemaColumn> out;
    if (!m.hasMatch())
        return out;
    const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\s+(\\w+)[^,]*?(?:DEFAULT\\s+(\\S+?))?\\s*,?\\s*$"));
    for (const QString &line : m.captured(1).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch c = column.match(line);
        if (c.hasMatch())
            out.insert(c.captured(1), {c.captured(2), c.captured(3)});
    }
    return out;
}

// The columns a new folder's company record is given (the INSERT INTO SOCIETE of the seed), with
// their values as written.
QMap<QString, QString> seededValues()
{
    const QString script = gc::core::schemaScript(QStringLiteral("gestion/08_seed.sql"));
    const QRegularExpression insert(QStringLiteral("INSERT INTO SOCIETE \\((.*?)\\)\\s*VALUES\\s*\\((.*?)\\);"),
                                    QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = insert.match(script);
    QMap<QString, QString> out;
    if (!m.hasMatch())
        return out;
    const QStringList columns = m.captured(1).split(QLatin1Char(','));
    const QStringList values = m.captured(2).split(QLatin1Char(','));
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        out.insert(columns[i].trimmed(), values[i].trimmed());
    return out;
}

bool kindFits(const QString &kind, const QString &type)
{
    static const QMap<QString, QStringList> fits {
        {QStringLiteral("Text"), {QStringLiteral("VARCHAR"), QStringLiteral("CHAR")}},
        {QStringLiteral("Int"), {QStringLiteral("SMALLINT"), QStringLiteral("INTEGER")}},
        {QStringLiteral("Flag"), {QStringLiteral("SMALLINT"), QStringLiteral("INTEGER")}},
        {QStringLiteral("Money"), {QStringLiteral("MONY")}},
    };
    return fits.value(kind).contains(type);
}

} // namespace

// Each setting names a column of SOCIETE, reads it as its type allows, once, and falls back to
// the schema's DEFAULT when there is one; without one, to nothing or to what a new folder's
// record is given.
TEST(CompanySettings, EveryColumnIsInTheSchema)
{
    const QMap<QString, SchemaColumn> schema = schemaColumns();
    ASSERT_GT(schema.size(), 40) << "CREATE TABLE SOCIETE not read from gestion/03_tables.sql";
    const QMap<QString, QString> seed = seededValues();
    ASSERT_GT(seed.size(), 20) << "INSERT INTO SOCIETE not read from gestion/08_seed.sql";
    QSet<QString> seen;
    for (const gc::core::CompanySettingRow &row : gc::core::companySettingRows()) {
        const QString column = QString::fromLatin1(row.column);
        SCOPED_TRACE(row.column);
        EXPECT_FALSE(seen.contains(column)) << "declared twice";
        seen.insert(column);
        EXPECT_STREQ(gc::core::columnOf(row.setting), row.column);
        ASSERT_TRUE(schema.contains(column)) << "not a column of SOCIETE";
        const SchemaColumn &c = schema.value(column);
        EXPECT_TRUE(kindFits(QString::fromLatin1(row.kind), c.type))
            << row.kind << " read from " << c.type.toStdString();
        const QString fallback = QString::fromLatin1(row.fallback);
        if (!c.defaultValue.isEmpty())
            EXPECT_EQ(fallback.toStdString(), c.defaultValue.toStdString()) << "not the schema's DEFAULT";
        else if (fallback != QLatin1String("{}"))
            EXPECT_EQ(fallback.toStdString(), seed.value(column).toStdString()) << "not what a new folder is given";
    }
}

class CompanyRecord : public ::testing::Test {
protected:
    void SetUp() override { gc::test::ensureApp(); }

    std::unique_ptr<gc::core::TData1> openFolder()
    {
        auto data = std::make_unique<gc::core::TData1>();
        gc::test::openFolder(*data, gc::test::workstationHost(inst), inst.gestion());
        return data;
    }

    void set(const QString &assignments)
    {
        gc::db::Connection c;
        gc::test::openDatabase(c, inst.gestion());
        gc::test::exec(c, QStringLiteral("UPDATE SOCIETE SET ") + assignments);
    }

    gc::test::TestInstallation inst;
};

// What each kind reads from a stored value and from a null.
TEST_F(CompanyRecord, AccessorsReadTheStoredValueOrTheFallback)
{
    set(QStringLiteral("NOM=' SARL A ', ANNEE=2026, CALC=1, PRM=2, TIMBRE=1.5, COPIE=NULL, TVA=NULL, "
                       "PRIX3='DETAIL', MARGE2=NULL, RUE='1 RUE A', VILE='ORAN'"));
    auto data = openFolder();
    const Company c(*data);
    EXPECT_EQ(c.companyName(), QStringLiteral(" SARL A ")); // as stored: the reader trims
    EXPECT_EQ(c.fiscalYear(), 2026);
    EXPECT_TRUE(c.negativeStockAllowed());
    EXPECT_FALSE(c.namesRightAligned()); // a flag is the value 1 only
    EXPECT_EQ(c.stampRate(), *gc::Money::parse(u"1.5"));
    EXPECT_EQ(c.ticketCopies(), 1); // the schema's DEFAULT
    EXPECT_EQ(c.defaultVatRate(), 0);
    EXPECT_FALSE(c.isSet(CompanySetting::TVA));
    EXPECT_TRUE(c.isSet(CompanySetting::ANNEE));
    EXPECT_EQ(c.value(CompanySetting::ANNEE).toInt(), 2026);
    EXPECT_EQ(c.priceCaption(3), QStringLiteral("DETAIL"));
    EXPECT_EQ(c.priceCaption(5), QString());
    EXPECT_TRUE(c.value(Company::marginSetting(2)).isNull());
    EXPECT_EQ(c.address(), QStringLiteral("1 RUE A   ORAN"));

    // Every calculated text is a field of the record.
    for (const QString &field : gc::core::companyCalculatedFields())
        EXPECT_NE(data->SOCIETE.findField(field), nullptr) << field.toStdString();
}

// A folder not open yet reads every fallback.
TEST_F(CompanyRecord, ClosedFolderReadsTheFallbacks)
{
    gc::core::TData1 data;
    const Company c(data);
    EXPECT_EQ(c.companyName(), QString());
    EXPECT_EQ(c.fiscalYear(), 0);
    EXPECT_FALSE(c.negativeStockAllowed());
    EXPECT_EQ(c.stampRate(), gc::Money());
    EXPECT_EQ(c.ticketCopies(), 1);
    EXPECT_EQ(c.defaultPaymentMode(), 1);
    EXPECT_EQ(c.valueOrFallback(CompanySetting::NUM).toInt(), 1);
    EXPECT_FALSE(c.isSet(CompanySetting::ANNEE));
}

// The record read on the connection (the closing, outside the data module) reads every setting
// as the data module's record does, fallbacks included.
TEST_F(CompanyRecord, TheRecordReadOnTheConnectionReadsAsTheDataModule)
{
    set(QStringLiteral("NUM=NULL, ANNEE=2027, STOCK='2', AROND=1, LIC='30', DT=3, COPIE=NULL, NOM='SARL B'"));
    auto data = openFolder();
    gc::db::Connection c;
    gc::test::openDatabase(c, inst.gestion());
    const Company onData(*data);
    const Company stored = Company::stored(c);
    for (const gc::core::CompanySettingRow &row : gc::core::companySettingRows())
        EXPECT_EQ(stored.valueOrFallback(row.setting).toString(), onData.valueOrFallback(row.setting).toString())
            << row.column;
    EXPECT_EQ(stored.defaultPaymentMode(), 1); // null: the fallback, never the opening-balance mode 0
    EXPECT_FALSE(stored.isSet(CompanySetting::NUM));
    EXPECT_EQ(stored.fiscalYear(), 2027);
    EXPECT_EQ(stored.costBasis(), QStringLiteral("2"));
    EXPECT_TRUE(stored.expiryTracking());
    EXPECT_EQ(stored.ticketCopies(), 1);
    EXPECT_EQ(stored.companyName(), QStringLiteral("SARL B"));
}
