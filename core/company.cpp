/*
 * Expands the header's settings table into a row array, one typed accessor per setting and a
 * switch of fallbacks, so that they all follow the same declarations. The accessors share one
 * lookup by column name, which reads either the data module's SOCIETE dataset or a snapshot taken
 * from a connection. That lookup yields a null value when there is nothing to read, and the typed
 * read turns null into the setting's fallback.
 */
#include "core/company.h"

#include "core/data.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <optional>
#include <type_traits>

namespace gc::core {

namespace {

// Expanded from the same table as the enum, so a setting's number is its index here; columnOf()
// relies on that order.
constexpr CompanySettingRow kRows[] = {
#define GC_COMPANY_SETTING_ROW(column, kind, accessor, fallback, meaning)                                              \
    {CompanySetting::column, #column, #kind, #fallback, meaning},
    GC_COMPANY_SETTINGS(GC_COMPANY_SETTING_ROW)
#undef GC_COMPANY_SETTING_ROW
};

// A setting as its kind reads it; null, a missing column or a closed folder: the fallback.
template <class T> T read(const gc::db::Value &v, T fallback)
{
    // Only null takes the fallback: a COPIE stored as 0 reads 0, a null one reads 1.
    if (v.isNull())
        return fallback;
    if constexpr (std::is_same_v<T, QString>)
        return v.toString();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toInt() == 1;
    else if constexpr (std::is_same_v<T, int>)
        return int(v.toInt());
    else
        return v.toMoney();
}

gc::db::Value asValue(const QString &v) { return v; }
gc::db::Value asValue(int v) { return v; }
// A flag goes back to the number 1 or 0, the form read() compares with.
gc::db::Value asValue(bool v) { return v ? 1 : 0; }
gc::db::Value asValue(gc::Money v) { return v; }
template <class T> gc::db::Value fallbackValue(T fallback) { return asValue(fallback); }

} // namespace

std::span<const CompanySettingRow> companySettingRows() { return kRows; }

const char *columnOf(CompanySetting setting) { return kRows[std::size_t(setting)].column; }

QStringList companyCalculatedFields()
{
    return {
#define GC_COMPANY_CALCULATED_NAME(field, accessor, meaning) QStringLiteral(#field),
        GC_COMPANY_CALCULATED(GC_COMPANY_CALCULATED_NAME)
#undef GC_COMPANY_CALCULATED_NAME
    };
}

// For COPIE this gives: int Company::ticketCopies() const { return read<int>(named("COPIE"), 1); }
#define GC_COMPANY_SETTING_READ(column, kind, accessor, fallback, meaning)                                             \
    company_kind::kind Company::accessor() const { return read<company_kind::kind>(named(#column), fallback); }
GC_COMPANY_SETTINGS(GC_COMPANY_SETTING_READ)
#undef GC_COMPANY_SETTING_READ

#define GC_COMPANY_CALCULATED_READ(field, accessor, meaning)                                                           \
    QString Company::accessor() const { return read<QString>(named(#field), QString()); }
GC_COMPANY_CALCULATED(GC_COMPANY_CALCULATED_READ)
#undef GC_COMPANY_CALCULATED_READ

QString Company::priceCaption(int n) const { return priceCaptions().value(n - 1); }

CompanySetting Company::marginSetting(int n)
{
    constexpr CompanySetting margins[] = {CompanySetting::MARGE1, CompanySetting::MARGE2, CompanySetting::MARGE3,
                                          CompanySetting::MARGE4};
    // Clamped to stay inside the array: 0 gives MARGE1, 9 gives MARGE4.
    return margins[std::clamp(n, 1, 4) - 1];
}

const char *fieldOf(CompanyCalculated text)
{
    constexpr const char *fields[] = {
#define GC_COMPANY_CALCULATED_FIELD(field, accessor, meaning) #field,
        GC_COMPANY_CALCULATED(GC_COMPANY_CALCULATED_FIELD)
#undef GC_COMPANY_CALCULATED_FIELD
    };
    return fields[std::size_t(text)];
}

Company Company::stored(gc::db::Connection &c, gc::db::Transaction *t)
{
    Company company;
    std::optional<gc::db::Transaction> own;
    // A transaction passed in must already be usable and is left open; only one started here is
    // ended here.
    if (!t) {
        c.ensureConnected();
        own.emplace(c);
        own->setReadOnly(true);
        t = &*own;
    }
    gc::db::Statement s(c, t);
    s.setSql(QStringLiteral("SELECT FIRST 1 * FROM SOCIETE"));
    s.open();
    // With no row in SOCIETE the snapshot stays empty and every setting reads its fallback.
    if (s.fetch()) {
        const std::vector<gc::db::ColumnInfo> &columns = s.columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            company.stored_.insert(columns[i].name, s.value(int(i)));
    }
    // The cursor is closed before its transaction ends; the rollback discards nothing, as that
    // transaction only reads.
    s.close();
    if (own)
        own->rollback();
    return company;
}

gc::db::Value Company::named(const char *field) const
{
    const QString name = QString::fromLatin1(field);
    // Without a data module this is a snapshot; its keys match on exact case.
    if (!data_)
        return stored_.value(name);
    const gc::db::Dataset &s = data_->SOCIETE;
    if (!s.active() || s.isEmpty())
        return {};
    const gc::db::Field *f = s.findField(name);
    return f ? f->value() : gc::db::Value();
}

gc::db::Value Company::value(CompanySetting setting) const { return named(columnOf(setting)); }

gc::db::Value Company::valueOrFallback(CompanySetting setting) const
{
    if (gc::db::Value v = value(setting); !v.isNull())
        return v;
    switch (setting) {
// The kind is given explicitly because `{}` has no type to deduce from: it becomes 0 for an Int,
// while NUM gives 1.
#define GC_COMPANY_SETTING_FALLBACK(column, kind, accessor, fallback, meaning)                                         \
    case CompanySetting::column: return fallbackValue<company_kind::kind>(fallback);
        GC_COMPANY_SETTINGS(GC_COMPANY_SETTING_FALLBACK)
#undef GC_COMPANY_SETTING_FALLBACK
    }
    return {};
}

} // namespace gc::core
