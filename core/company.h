#pragma once
// The company record (SOCIETE) of the open folder: its settings, each declared once below with its
// column, its kind, its accessor, the value it reads when the column is null (or the folder not open
// yet) and what it means. A setting is read through its accessor, `Company(data).fiscalYear()`,
// never by its column's name: a misspelt accessor stops the build, and the test
// CompanySettings.EveryColumnIsInTheSchema holds each column, kind and fallback to
// CREATE TABLE SOCIETE (core/schema/gestion/03_tables.sql).
//
// Kinds: Text (QString, as stored: the reader trims when it needs to), Int (int), Flag (bool: the
// column equals 1), Money (gc::Money). The fallback is `{}` (empty, 0, false) unless the schema
// gives the column a DEFAULT, which it then repeats, or a new folder's record a value whose `{}`
// would mean something else (NUM: 0 is the opening-balance mode, no new document's), which it
// then repeats. No reader adds a fallback of its own.

#include "platform/base/money.h"
#include "platform/db/value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

// X(column, kind, accessor, fallback, meaning)
#define GC_COMPANY_SETTINGS(X)                                                                                         \
    /* Identity, as the letterheads and the reports print it */                                                        \
    X(NOM, Text, companyName, {}, "the company's name")                                                                \
    X(ACTIVITE, Text, activity, {}, "its activity")                                                                    \
    X(ACTIVITE_2, Text, secondActivity, {}, "its second activity line; empty: one activity")                           \
    X(RUE, Text, street, {}, "its street")                                                                             \
    X(VILE, Text, city, {}, "its town")                                                                                \
    X(TEL, Text, phone, {}, "its telephone")                                                                           \
    X(MOB, Text, mobile, {}, "its mobile telephone")                                                                   \
    X(MAIL, Text, email, {}, "its e-mail address")                                                                     \
    X(COMPTE, Text, bankAccount, {}, "its bank account (RIB)")                                                         \
    X(RC, Text, tradeRegister, {}, "its trade register number")                                                        \
    X(NIF, Text, taxNumber, {}, "its tax identification number")                                                       \
    X(ART, Text, taxArticle, {}, "its tax article number")                                                             \
    X(NIS, Text, statisticsNumber, {}, "its statistics number")                                                        \
    X(CAPITAL, Money, shareCapital, {}, "its share capital; 0: not printed")                                           \
    X(NOM_2, Text, counterName, {}, "the counter's own name on the counter notes")                                     \
    X(TEL_2, Text, counterPhone, {}, "the counter's own telephone on the counter notes")                               \
    X(NIS_2, Text, folderKind, {}, "\"P\" a production folder (its menus shown), \"C\" a commercial one")              \
    X(ART_2, Text, autoSaveDrive, {}, "the drive letter of the automatic backup's second copy")                        \
    /* The fiscal year and the stock */                                                                                \
    X(ANNEE, Int, fiscalYear, {}, "the folder's fiscal year")                                                          \
    X(STOCK, Text, costBasis, {}, "the stock's cost: \"1\" weighted average (PMPA), \"2\" last price")                 \
    X(CALC, Flag, negativeStockAllowed, {}, "1: a quantity may leave the stock below zero")                            \
    X(ANIM, Int, movementPrices, {}, "stock movements valued 0 as entered, 1 after discount")                          \
    X(ETS, Text, articleOrder, {}, "the articles' sort column (\"BARRES\", \"REFER\"...); empty: none")                \
    X(AROND, Flag, expiryTracking, {}, "1: expiry dates tracked (the expiry alert, the printed D.D.P columns)")        \
    X(LIC, Text, expiryAlertDays, {}, "the days ahead the expiry alert looks, as a number in text")                    \
    /* Prices and margins */                                                                                           \
    X(VALID, Int, priceMode, {}, "0 prices entered, 1 prices from the margins, 2 margins also derived")                \
    X(TVA, Int, defaultVatRate, {}, "the VAT rate of a new article")                                                   \
    X(PRIX1, Text, price1Caption, {}, "the caption of the article's first price")                                      \
    X(PRIX2, Text, price2Caption, {}, "the caption of the second price")                                               \
    X(PRIX3, Text, price3Caption, {}, "the caption of the third price")                                                \
    X(PRIX4, Text, price4Caption, {}, "the caption of the fourth price")                                               \
    X(MARGE1, Money, margin1, {}, "the first price's default margin")                                                  \
    X(MARGE2, Money, margin2, {}, "the second price's default margin")                                                 \
    X(MARGE3, Money, margin3, {}, "the third price's default margin")                                                  \
    X(MARGE4, Money, margin4, {}, "the fourth price's default margin")                                                 \
    X(PRIXDT, Int, counterPrice, {}, "the counter's price (1 to 4) for a new ticket; other: none chosen")              \
    X(PRIXGR, Int, wholesalePrice, {}, "the price (1 to 4) a counter line takes first")                                \
    /* Documents */                                                                                                    \
    X(NUM, Int, defaultPaymentMode, 1, "the payment mode (REG_ID) of a new document; null: 1, on credit")              \
    X(OBS, Text, defaultRemark, {}, "the remark of a new document")                                                    \
    X(TIMBRE, Money, stampRate, {}, "the stamp duty's rate on a cash sale (until 2024)")                               \
    X(TIMBRE_MAX, Money, stampCeiling, {}, "the stamp duty's ceiling; 0: none")                                        \
    X(TRIE, Int, lineOrderCode, {}, "the lines' order: 0 as entered, 1 by designation, 2 by reference")                \
    X(BAR_FORMAT, Int, newSaleDelivered, {}, "LIVRED of a new sale: 1 delivered")                                      \
    X(NCP, Int, counterEntryMode, {}, "the counter's entry: 2 by quantity first, other by article first")              \
    X(AUTO_F1, Text, counterAutoF1, {}, "\"Oui\": the counter opens its search on a new ticket")                       \
    /* Printing */                                                                                                     \
    X(MODEL, Int, printModel, {}, "the letterhead and forms model (1 to 5)")                                           \
    X(FACT, Text, invoicing, {}, "\"H\" invoices without taxes, \"T\" with taxes")                                     \
    X(COPIE, Int, ticketCopies, 1, "the copies of a counter ticket")                                                   \
    X(PRM, Flag, namesRightAligned, {}, "1: names printed and listed right-aligned (Arabic)")                          \
    X(DT, Int, lotAndPpaPrinted, {}, "printed on the documents: 0 neither, 1 the PPA, 2 the lot, 3 both")              \
    X(FAX_2, Text, lotOnModel1, {}, "\"1\": the model-1 invoices with discount print the lot column")                  \
    X(BAR_PRINTER, Flag, validateBeforePrinting, {}, "1: a sale not validated is validated before printing")

// The record's calculated texts (TData1::SOCIETECalcFields), read like the settings.
// X(field, accessor, meaning)
#define GC_COMPANY_CALCULATED(X)                                                                                       \
    X(adresse, address, "street and town")                                                                             \
    X(NOM2TEL2, counterHeader, "the counter's name and telephone")                                                     \
    X(TelMob, phones, "\"Tel : \" and the telephone, the mobile beside it")                                            \
    X(FaxMail, faxAndEmail, "\"Fax : \" and the fax, \"Mail : \" and the e-mail beside it")                            \
    X(RibRib, bankLine, "\"RIB : \" and the bank account")                                                             \
    X(FISCO, taxIdentifiers, "the trade register, tax, article and statistics numbers, each captioned")

namespace gc::db {
class Connection;
class Transaction;
} // namespace gc::db

namespace gc::core {

class TData1;

// The settings by column, for the readers that must tell a null from its fallback
// (Company::isSet) or copy the stored value as it is (Company::value).
enum class CompanySetting {
#define GC_COMPANY_SETTING_ENUM(column, kind, accessor, fallback, meaning) column,
    GC_COMPANY_SETTINGS(GC_COMPANY_SETTING_ENUM)
#undef GC_COMPANY_SETTING_ENUM
};

// The calculated texts by name, for what names them as fields (the printed forms).
enum class CompanyCalculated {
#define GC_COMPANY_CALCULATED_ENUM(field, accessor, meaning) field,
    GC_COMPANY_CALCULATED(GC_COMPANY_CALCULATED_ENUM)
#undef GC_COMPANY_CALCULATED_ENUM
};

namespace company_kind {
using Text = QString;
using Int = int;
using Flag = bool;
using Money = gc::Money;
} // namespace company_kind

// One row of the table, for the test that compares it with the schema.
struct CompanySettingRow {
    CompanySetting setting;
    const char *column;
    const char *kind;     // "Text", "Int", "Flag", "Money"
    const char *fallback; // as written in the table: "{}" or the value
    const char *meaning;
};
std::span<const CompanySettingRow> companySettingRows();
const char *columnOf(CompanySetting setting);
const char *fieldOf(CompanyCalculated text);
// The calculated texts' field names, for the same test.
QStringList companyCalculatedFields();
// The field a printed item binds to for a setting or a calculated text, taken from the table so that
// a misspelt one stops the build.
inline QString companyField(CompanySetting setting) { return QString::fromLatin1(columnOf(setting)); }
inline QString companyField(CompanyCalculated text) { return QString::fromLatin1(fieldOf(text)); }

class Company {
public:
    explicit Company(const TData1 &data) : data_(&data) { }
    // The record as the folder stores it now, read by `c` in `t` (a read-only transaction of its
    // own when none): for the code that works on the connection rather than the data module (the
    // closing, the update run). A column an older folder lacks reads its fallback.
    static Company stored(gc::db::Connection &c, gc::db::Transaction *t = nullptr);

#define GC_COMPANY_SETTING_ACCESSOR(column, kind, accessor, fallback, meaning) company_kind::kind accessor() const;
    GC_COMPANY_SETTINGS(GC_COMPANY_SETTING_ACCESSOR)
#undef GC_COMPANY_SETTING_ACCESSOR
#define GC_COMPANY_CALCULATED_ACCESSOR(field, accessor, meaning) QString accessor() const;
    GC_COMPANY_CALCULATED(GC_COMPANY_CALCULATED_ACCESSOR)
#undef GC_COMPANY_CALCULATED_ACCESSOR

    // The fiscal year as printed; empty when unset.
    QString fiscalYearText() const { return value(CompanySetting::ANNEE).toString(); }
    // The caption of price n (1 to 4, PRIX1..4); "" for another n.
    QString priceCaption(int n) const;
    // The four captions, as stored.
    QStringList priceCaptions() const { return {price1Caption(), price2Caption(), price3Caption(), price4Caption()}; }
    // Price n's default margin setting (MARGE1..4); n is 1 to 4.
    static CompanySetting marginSetting(int n);

    // Whether the column holds a value (not null, folder open).
    bool isSet(CompanySetting setting) const { return !value(setting).isNull(); }
    // The stored value as it is; null when unset or the folder is not open.
    gc::db::Value value(CompanySetting setting) const;
    // The stored value, or the setting's fallback when null: what a printed form's condition reads.
    gc::db::Value valueOrFallback(CompanySetting setting) const;

private:
    Company() = default;
    gc::db::Value named(const char *field) const;

    const TData1 *data_ = nullptr;
    QHash<QString, gc::db::Value> stored_; // stored(): the record's columns by name
};

} // namespace gc::core
