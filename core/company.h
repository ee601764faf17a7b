#pragma once
// The company record (SOCIETE) of the open folder: its settings read by column name. A column
// the record lacks, or a folder not open yet, reads as null, "" or 0.

#include "platform/base/money.h"
#include "platform/db/value.h"

#include <QString>
#include <cstdint>

namespace gc::core {

class TData1;

gc::db::Value companyValue(const TData1 &data, const QString &column);
QString companyText(const TData1 &data, const char *column);
std::int64_t companyInt(const TData1 &data, const char *column);
gc::Money companyMoney(const TData1 &data, const char *column);

} // namespace gc::core
