#include "core/company.h"

#include "core/data.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include <algorithm>
#include <type_traits>

namespace gc::core {

namespace {

constexpr CompanySettingRow kRows[] = {
#define GC_COMPANY_SETTING_ROW(column, kind, accessor, fallback, meaning)                                     \
    {CompanySetting::column, #column, #kind, #fallback, meaning},
    GC_COMPANY_SETTINGS(GC_COMPANY_SETTING_ROW)
#undef GC_COMPANY_SETTING_ROW
};

const gc::db::Field *companyField(const TData1 &data, const char *column)
{
    const gc::db::Dataset &s = data.SOCIETE;
    if (!s.active() || s.isEmpty())
        return nullptr;
    return s.findField(QString::fromLatin1(column));
}

// A setting as its kind reads it; null, a missing column or a closed folder: the fallback.
template <class T> T read(const TData1 &data, const char *column, T fallback)
{
    const gc::db::Field *f = companyField(data, column);
    if (!f || f->isNull())
        return fallback;
    if constexpr (std::is_same_v<T, QString>)
        return f->asString();
    else if constexpr (std::is_same_v<T, bool>)
        return f->asInteger() == 1;
    else if constexpr (std::is_same_v<T, int>)
        return int(f->asInteger());
    else
        return f->asMoney();
}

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

#define GC_COMPANY_SETTING_READ(column, kind, accessor, fallback, meaning)                                    \
    company_kind::kind Company::accessor() const                                                               \
    {                                                                                                          \
        return read<company_kind::kind>(data_, #column, fallback);                          \
    }
GC_COMPANY_SETTINGS(GC_COMPANY_SETTING_READ)
#undef GC_COMPANY_SETTING_READ

#define GC_COMPANY_CALCULATED_READ(field, accessor, meaning)                                                  \
    QString Company::accessor() const { return read<QString>(data_, #field, QString()); }
GC_COMPANY_CALCULATED(GC_COMPANY_CALCULATED_READ)
#undef GC_COMPANY_CALCULATED_READ

QString Company::priceCaption(int n) const { return priceCaptions().value(n - 1); }

CompanySetting Company::marginSetting(int n)
{
    constexpr CompanySetting margins[] = {CompanySetting::MARGE1, CompanySetting::MARGE2, CompanySetting::MARGE3,
                                          CompanySetting::MARGE4};
    return margins[std::clamp(n, 1, 4) - 1];
}

gc::db::Value Company::value(CompanySetting setting) const
{
    const gc::db::Field *f = companyField(data_, columnOf(setting));
    return f ? f->value() : gc::db::Value();
}

} // namespace gc::core
