#include "core/company.h"

#include "core/data.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace gc::core {

namespace {

const gc::db::Field *companyField(const TData1 &data, const QString &column)
{
    const gc::db::Dataset &s = data.SOCIETE;
    if (!s.active() || s.isEmpty())
        return nullptr;
    return s.findField(column);
}

} // namespace

gc::db::Value companyValue(const TData1 &data, const QString &column)
{
    const gc::db::Field *f = companyField(data, column);
    return f ? f->value() : gc::db::Value();
}

QString companyText(const TData1 &data, const char *column)
{
    const gc::db::Field *f = companyField(data, QString::fromLatin1(column));
    return f ? f->asString() : QString();
}

std::int64_t companyInt(const TData1 &data, const char *column)
{
    const gc::db::Field *f = companyField(data, QString::fromLatin1(column));
    return f ? f->asInteger() : 0;
}

gc::Money companyMoney(const TData1 &data, const char *column)
{
    const gc::db::Field *f = companyField(data, QString::fromLatin1(column));
    return f ? f->asMoney() : gc::Money();
}

} // namespace gc::core
